// The typing aids of an edit frame on a real database: the code-insight list opened by keys,
// filled by kind, qualifier and prefix and inserting what is accepted; templates expanding on
// Space; find, replace and search again with their dialogs and messages.
#include "kito/ui/MessageBoxes.h"
#include "model/Options.h"
#include "model/TjxDatabase.h"
#include "shell/CommandRegistry.h"
#include "shell/TSearchInfo.h"
#include "sql/KeyTemplates.h"
#include "sql/SearchHistory.h"
#include "sql/ui/CodeInsightWindows.h"
#include "sql/ui/FrameSearch.h"
#include "sql/ui/TCaptureSnippetForm.h"
#include "sql/ui/TEditFrame.h"
#include "sql/ui/TFindTextForm.h"
#include "sql/ui/TInsightListF.h"
#include "sql/ui/SearchOptionsPanel.h"
#include "sql/ui/TReplaceTextForm.h"
#include "sql/ui/TSQLMemo.h"
#include "sql/ui/TemplateTypewriter.h"
#include "sql/ui/TjxTipWindow.h"
#include "sql/ui/TypingAids.h"

#include "support/ConnectedDatabase.h"
#include "support/BoxAnswers.h"
#include "support/TempDatabase.h"
#include "support/WidgetSnapshot.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QListView>
#include <QMainWindow>
#include <QPushButton>
#include <QScopeGuard>
#include <QRadioButton>
#include <QtTest>

#include <memory>

using namespace sql;
using shell::TSearchInfo;

namespace {

// The expected lists of the tests below are read off this schema. NAME stands in CUSTOMER and in
// C, NAT in C alone and AMOUNT in ORDERS alone, and "My Table" can be written in SQL only with
// quotes. A table or column added here can change those lists, for instance the four tables that
// Ctrl+Alt+T must show.
const QString Script = QStringLiteral(
    "CREATE TABLE CUSTOMER (ID INTEGER NOT NULL, NAME VARCHAR(40));\n"
    "CREATE TABLE C (NAME VARCHAR(10), NAT INTEGER, ID INTEGER);\n"
    "CREATE TABLE ORDERS (ORDER_ID INTEGER, AMOUNT NUMERIC(9,2));\n"
    "CREATE TABLE \"My Table\" (X INTEGER);\n");

// Restores the options and the settings a test changes.
struct StateGuard {
    // The copies are taken when the guard is built, so a test declares it before it changes a
    // setting or the clipboard.
    model::Options options = model::GlobalOptions();
    TSearchInfo find = shell::FindSettings();
    TSearchInfo replace = shell::ReplaceSettings();
    // Keeps the clipboard's text alone; the tests set it because the column list and the templates
    // read a table name from it.
    QString clipboard = QApplication::clipboard()->text();
    // Runs on every way out of the test, also when a failed QCOMPARE or QVERIFY returns early, so
    // one failure does not spill changed settings into the next test.
    ~StateGuard()
    {
        model::GlobalOptions() = options;
        shell::FindSettings() = find;
        shell::ReplaceSettings() = replace;
        QApplication::clipboard()->setText(clipboard);
        // The templates are emptied, not put back: a test that expands one adds it itself.
        KeyTemplates().Clear();
    }
};

using testsupport::BoxAnswers;

// Reads the rows from first to last, so a comparison checks the order as well as the names. It
// does not ask whether the list is visible; tests that care check that on its own.
QStringList listNames()
{
    QStringList names;
    TInsightListF* list = InsightListF();
    for (int i = 0; i < list->count(); ++i)
        names.append(list->model().itemName(i));
    return names;
}

// Goes through the same rows as listNames(), so the hint at an index belongs to the name at that
// index.
QStringList listHints()
{
    QStringList hints;
    TInsightListF* list = InsightListF();
    for (int i = 0; i < list->count(); ++i)
        hints.append(list->model().index(i).data(InsightListModel::HintRole).toString());
    return hints;
}

} // namespace

// The temporary database and its connection serve all the tests, while the window with its frame
// is new for each test and each data row. The members are destroyed in reverse order: window,
// connection, then the file under it.
class TstTypingAids : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<testsupport::TempDatabase> m_file;
    std::unique_ptr<model::TjxDatabase> m_database;
    std::unique_ptr<QMainWindow> m_window;
    // Owned by the window through Qt's parent and child link, so it is valid from init() to
    // cleanup() and is not deleted by hand.
    TEditFrame* m_frame = nullptr;

    // Replaces the whole text in one go instead of sending keys, then puts the caret behind the
    // last character. A text that ends in a line break leaves the caret on the empty last line.
    // Tests about the reaction to typing send keys afterwards.
    void typeText(const QString& text)
    {
        m_frame->EditM->setText(text);
        const int last = m_frame->EditM->lines() - 1;
        m_frame->EditM->setCursorPosition(last, int(m_frame->EditM->text(last).size()));
    }
    // Sends the key to the editor even while the insight list is open, so the tests show that the
    // editor passes on what the list needs. Without the event processing the checks would run
    // before the requests the key has posted.
    void key(Qt::Key code, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::keyClick(m_frame->EditM, code, modifiers);
        QCoreApplication::processEvents(); // the posted requests
    }

private slots:
    // Qt Test finds these three by name: initTestCase() runs once before the tests, init() and
    // cleanup() around each test function and each of its data rows.
    void initTestCase();
    void init();
    void cleanup();
    // A slot with the ending _data fills the table for the test of the same name; the string in
    // each newRow() names the row in the test output.
    void insightFillsByQualifierAndPrefix_data();
    void insightFillsByQualifierAndPrefix();
    void objectNamesCarryTheirKind_data();
    void objectNamesCarryTheirKind();
    void clipboardQualifiesColumns();
    void acceptJoinsSelectedNamesAndErasesThePrefix();
    void acceptAppliesCodeCase_data();
    void acceptAppliesCodeCase();
    void emptyResultHidesListAndHint();
    void escapeHidesListThenHint();
    void typingFiltersAndDelimiterHides();
    void templatesExpandOnSpace_data();
    void templatesExpandOnSpace();
    void insertTemplateCommand();
    void typewritingRunsOnATimer();
    void findSearchAgainAndNotFound();
    void replaceAllIsOneUndoStep();
    void yesToAllClearsThePrompt();
    void regularReplaceTakesBackReferencesAndCounts();
    void findDialogKeepsHistory();
    void findSearchesTheTypedTextNotAHistoryEntry_data();
    void findSearchesTheTypedTextNotAHistoryEntry();
    void replaceDialogStoresMode();
    void snippetDialogGivesTheFile();
    void look();
};

// Creates the one insight list and registers the two groups of typing aids before the first frame
// is built in init(). A failed check here makes Qt Test skip all the test functions.
void TstTypingAids::initTestCase()
{
    CodeInsightWindows::createInsightList();
    registerCodeInsight();
    registerTypingAids();
    // The database file must exist before the connection, which is opened by its path.
    m_file = std::make_unique<testsupport::TempDatabase>(Script);
    QVERIFY2(m_file->isValid(), qPrintable(m_file->errorText()));
    m_database = testsupport::ConnectedDatabase(m_file->path());
    QVERIFY(m_database->IsConnected());
}

// Gives each test a frame of its own, so text, undo history and open dialogs do not carry over. If
// a check fails here, the test function itself is not run.
void TstTypingAids::init()
{
    m_window = std::make_unique<QMainWindow>();
    m_frame = new TEditFrame(m_window.get());
    m_window->setCentralWidget(m_frame);
    m_window->resize(640, 400);
    m_window->show();
    m_window->activateWindow();
    // Keyboard focus needs an active window; without this wait the setFocus() below might have no
    // effect yet when the first key is sent.
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    // The frame gets a plain pointer. The database outlives it, because cleanup() destroys the
    // window while the connection stays open until the test object goes.
    m_frame->SetDatabase(m_database.get());
    m_frame->EditM->setFocus();
    // 1 writes accepted keywords in upper case. It is set before a test builds its StateGuard, so
    // the guard's copy already holds this value and restores it.
    model::GlobalOptions().CodeCase = 1;
}

// The list and the parameter hint are shared by all the tests, so they are hidden and emptied here
// before the window they were shown for is destroyed. It also runs after a failed test.
void TstTypingAids::cleanup()
{
    InsightListF()->hide();
    InsightListF()->ClearItems();
    HideParamHint();
    m_window.reset();
}

// Each row gives the text before the caret, the frame's trigger table, and the qualifier, prefix
// and names that must come of them.
void TstTypingAids::insightFillsByQualifierAndPrefix_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("triggerTable");
    QTest::addColumn<QString>("qualifier");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QStringList>("names");
    // C names the table and NA the beginning of the column: NAME and NAT stay, ID drops out.
    QTest::newRow("C.NA") << "SELECT C.NA" << "" << "C" << "NA" << QStringList{"NAME", "NAT"};
    // NEW stands for the row of the trigger's table, so the qualifier must come out as ORDERS, not
    // NEW. With an empty prefix all its columns are listed, by name and not in the order of the
    // CREATE TABLE.
    QTest::newRow("NEW. in a trigger on ORDERS") << "NEW." << "ORDERS" << "ORDERS" << ""
                                                 << QStringList{"AMOUNT", "ORDER_ID"};
    // Without a qualifier keywords and tables are mixed. The column ORDER_ID begins with ORD too
    // but is not offered here.
    QTest::newRow("objects by prefix") << "SELECT * FROM ORD" << "" << "" << "ORD" << QStringList{"ORDER", "ORDERS"};
}

// Opens the list with Ctrl+Space and checks first what was read from the text, then what was
// listed for it.
void TstTypingAids::insightFillsByQualifierAndPrefix()
{
    QFETCH(QString, text);
    QFETCH(QString, triggerTable);
    QFETCH(QStringList, names);
    StateGuard guard;
    m_frame->TriggerTable = triggerTable;
    typeText(text);
    key(Qt::Key_Space, Qt::ControlModifier);
    QCOMPARE(m_frame->EditM->text(), text); // Ctrl+Space types no blank
    QTEST(TypingAids::insightPrefix(), "prefix");
    // The qualifier is compared just for the rows that have one, by a dot or a trigger table; the
    // plain object row skips this check.
    if (!triggerTable.isEmpty() || text.contains(u'.'))
        QTEST(TypingAids::insightQualifier(), "qualifier");
    QCOMPARE(listNames(), names);
    QVERIFY(InsightListF()->isVisible());
    // The first row is selected from the start, so Return can accept without an arrow key.
    QCOMPARE(InsightListF()->selectedRows(), QList<int>{0});
}

// Ctrl+Alt with a letter asks for one kind of item: T tables, V views, F columns, S keywords.
// Ctrl+Space mixes keywords and objects. The items are written as "name: kind".
void TstTypingAids::objectNamesCarryTheirKind_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("alt");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("items");
    // These are the tables of the script and nothing else, so the database's own system tables
    // must stay out.
    QTest::newRow("tables by letter") << int(Qt::Key_T) << true << "SELECT * FROM "
                                      << QStringList{"C: Table", "CUSTOMER: Table", "My Table: Table", "ORDERS: Table"};
    // The script creates no view, so this row covers the empty result, for which the list must not
    // appear.
    QTest::newRow("views by letter") << int(Qt::Key_V) << true << "SELECT * FROM " << QStringList{};
    QTest::newRow("columns by letter") << int(Qt::Key_F) << true << "SELECT AM" << QStringList{"AMOUNT: Field"};
    QTest::newRow("keywords by letter") << int(Qt::Key_S) << true << "SELECT * FROM ORD" << QStringList{"ORDER: SQL"};
    QTest::newRow("keywords and objects") << int(Qt::Key_Space) << false << "SELECT * FROM ORD"
                                          << QStringList{"ORDER: SQL", "ORDERS: Table"};
}

// Joins each name with its caption from the model, so a right name under a wrong kind fails as
// well.
void TstTypingAids::objectNamesCarryTheirKind()
{
    QFETCH(int, key);
    QFETCH(bool, alt);
    QFETCH(QString, text);
    QFETCH(QStringList, items);
    StateGuard guard;
    typeText(text);
    // The fetched variable key hides the method of the same name, hence this->.
    this->key(Qt::Key(key), alt ? Qt::ControlModifier | Qt::AltModifier : Qt::ControlModifier);
    QStringList found;
    const InsightListModel& model = InsightListF()->model();
    for (int i = 0; i < InsightListF()->count(); ++i)
        found << model.itemName(i) + QStringLiteral(": ") + model.index(i).data(InsightListModel::CaptionRole).toString();
    QCOMPARE(found, items);
    // Checks both directions: a list with items is shown, an empty one is not.
    QCOMPARE(InsightListF()->isVisible(), !items.isEmpty());
}

// With no qualifier in the text, a table name on the clipboard takes its place for the column
// list. If the clipboard names no table, the columns of all tables come, and each hint then also
// says which table the column is from.
void TstTypingAids::clipboardQualifiesColumns()
{
    StateGuard guard;
    typeText(QStringLiteral("SELECT "));
    // Set after the guard has saved the user's clipboard, and before the key, since the list is
    // filled when the key is handled.
    QApplication::clipboard()->setText(QStringLiteral("CUSTOMER"));
    key(Qt::Key_F, Qt::ControlModifier | Qt::AltModifier);
    QCOMPARE(listNames(), (QStringList{"ID", "NAME"}));
    // The table is known here, so the hint holds the type alone.
    QCOMPARE(listHints(), (QStringList{": INTEGER", ": VARCHAR (40)"}));
    // Closed first, so that the next key opens the list anew and does not act on the open one.
    InsightListF()->hide();
    QApplication::clipboard()->setText(QStringLiteral("no such table"));
    key(Qt::Key_F, Qt::ControlModifier | Qt::AltModifier);
    QVERIFY(listNames().contains(QStringLiteral("AMOUNT")));
    // NAME alone would be ambiguous between CUSTOMER and C, so the table stands before the type.
    QVERIFY(listHints().contains(QStringLiteral(": CUSTOMER : VARCHAR (40)")));
}

// Accepting several rows writes their names with a comma and no blank between them, in place of
// the prefix. The typed "na" also shows that the prefix matches in either case: the result is
// "SELECT NAME,NAT" and not "SELECT naNAME,NAT".
void TstTypingAids::acceptJoinsSelectedNamesAndErasesThePrefix()
{
    StateGuard guard;
    typeText(QStringLiteral("SELECT na"));
    QApplication::clipboard()->setText(QStringLiteral("C"));
    key(Qt::Key_F, Qt::ControlModifier | Qt::AltModifier);
    QCOMPARE(listNames(), (QStringList{"NAME", "NAT"}));
    QListView& box = InsightListF()->ListBox();
    // The Select flag adds row 1 and leaves row 0 selected, so both names are accepted. A flag
    // that clears the selection first would leave NAT alone.
    box.selectionModel()->select(box.model()->index(1, 0), QItemSelectionModel::Select);
    key(Qt::Key_Return);
    QCOMPARE(m_frame->EditM->text(), QStringLiteral("SELECT NAME,NAT"));
    QVERIFY(!InsightListF()->isVisible());
}

// The values of codeCase used here: 0 lower case, 1 upper case, 2 first letter upper. The typed
// "sele" becomes "Select", so the case follows the option and not what was typed.
void TstTypingAids::acceptAppliesCodeCase_data()
{
    QTest::addColumn<int>("codeCase");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("keyword upper") << 1 << "SELE" << "SELECT";
    QTest::newRow("keyword lower") << 0 << "SELE" << "select";
    QTest::newRow("keyword first upper") << 2 << "sele" << "Select";
    // My Table has a blank and small letters, so it goes in with quotes and unchanged although the
    // option asks for upper case.
    QTest::newRow("quoted name keeps its case") << 1 << "SELECT * FROM My" << "SELECT * FROM \"My Table\"";
}

void TstTypingAids::acceptAppliesCodeCase()
{
    QFETCH(int, codeCase);
    QFETCH(QString, text);
    StateGuard guard;
    model::GlobalOptions().CodeCase = codeCase;
    typeText(text);
    key(Qt::Key_Space, Qt::ControlModifier);
    // Checked before Return, because without an open list that key would just break the line in
    // the editor.
    QVERIFY(InsightListF()->isVisible());
    key(Qt::Key_Return);
    QTEST(m_frame->EditM->text(), "expected");
}

// Asking again when nothing matches must close a list left open by an earlier request, and the
// parameter hint along with it.
void TstTypingAids::emptyResultHidesListAndHint()
{
    typeText(QStringLiteral("SELECT"));
    key(Qt::Key_Space, Qt::ControlModifier);
    QVERIFY(InsightListF()->isVisible());
    // Setting the text does not go through the keys, so the list from SELECT is still there when
    // Ctrl+Space asks for ZZZQ.
    typeText(QStringLiteral("ZZZQ"));
    ParamHintWindow().ShowHintAt(QStringLiteral("hint"), 5, 5, m_frame->EditM);
    key(Qt::Key_Space, Qt::ControlModifier);
    QVERIFY(!InsightListF()->isVisible());
    QVERIFY(!ParamHintWindow().shown());
}

// With both windows open, one Escape closes one of them, the list first. The second closes the
// hint, and neither key changes the text.
void TstTypingAids::escapeHidesListThenHint()
{
    typeText(QStringLiteral("SEL"));
    key(Qt::Key_Space, Qt::ControlModifier);
    QVERIFY(InsightListF()->isVisible());
    ParamHintWindow().ShowHintAt(QStringLiteral("hint"), 5, 5, m_frame->EditM);
    QVERIFY(ParamHintWindow().shown());
    key(Qt::Key_Escape);
    QVERIFY(!InsightListF()->isVisible());
    QVERIFY(ParamHintWindow().shown());
    key(Qt::Key_Escape);
    QVERIFY(!ParamHintWindow().shown());
    QCOMPARE(m_frame->EditM->text(), QStringLiteral("SEL"));
}

// While the list is open, typed letters narrow it and a delimiter closes it without accepting.
void TstTypingAids::typingFiltersAndDelimiterHides()
{
    typeText(QStringLiteral("SELECT * FROM OR"));
    key(Qt::Key_Space, Qt::ControlModifier);
    QVERIFY(listNames().contains(QStringLiteral("ORDERS")));
    QVERIFY(listNames().contains(QStringLiteral("OR")));
    // Sent as real keys, since filtering follows typing. The prefix grows from OR to ORDE, which
    // drops the keyword OR and keeps ORDER and ORDERS.
    QTest::keyClicks(m_frame->EditM, QStringLiteral("DE"));
    QCoreApplication::processEvents();
    QCOMPARE(TypingAids::insightPrefix(), QStringLiteral("ORDE"));
    QCOMPARE(listNames(), (QStringList{"ORDER", "ORDERS"}));
    key(Qt::Key_Down);
    QCOMPARE(InsightListF()->selectedRows(), QList<int>{1});
    // ORDERS is selected by now, yet Space must not insert it: the text keeps ORDE and gets the
    // blank.
    key(Qt::Key_Space);
    QVERIFY(!InsightListF()->isVisible());
    QCOMPARE(m_frame->EditM->text(), QStringLiteral("SELECT * FROM ORDE "));
}

// The line is what stands before the caret when Space is pressed. Where a template expands, that
// Space does not appear in the text; where none does, it is typed as usual.
void TstTypingAids::templatesExpandOnSpace_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("afterCaret"); // the text from the caret on
    // The word is found in spite of its small letters, and the four blanks before it stay as they
    // are.
    QTest::newRow("SF at column 5") << "    sf" << "" << "    SELECT * FROM " << "";
    // # becomes the clipboard's table. The loop writes "ID, NAME, " and the two ^ take back the
    // last comma and blank. The second line gets the two blanks of the typed line on top of the
    // template's own two, which makes four.
    QTest::newRow("insert column loop, indented")
        << "  ins" << "CUSTOMER" << "  INSERT INTO CUSTOMER\n    (ID, NAME)" << "";
    // The mark itself is not inserted; the caret stands where it was, before " = 1".
    QTest::newRow("caret at the mark") << "wh" << "" << "WHERE  = 1" << " = 1";
    QTest::newRow("disabled template types the blank") << "off" << "" << "off " << "";
    QTest::newRow("unknown word types the blank") << "xyz" << "" << "xyz " << "";
}

// Adds the same four templates for each row, so a row also shows that the others do not interfere.
void TstTypingAids::templatesExpandOnSpace()
{
    QFETCH(QString, line);
    QFETCH(QString, clipboard);
    StateGuard guard;
    QVERIFY(KeyTemplates().Add({QStringLiteral("SF"), QStringLiteral("SELECT * FROM |"), true}).ok());
    QVERIFY(KeyTemplates().Add({QStringLiteral("INS"), QStringLiteral("INSERT INTO #\r  (~{##, }^^)"), true}).ok());
    QVERIFY(KeyTemplates().Add({QStringLiteral("WH"), QStringLiteral("WHERE | = 1"), true}).ok());
    // Added as disabled: it is in the list, but Space must pass it over.
    QVERIFY(KeyTemplates().Add({QStringLiteral("OFF"), QStringLiteral("never"), false}).ok());
    QApplication::clipboard()->setText(clipboard);
    // Fixes the line break to \n, so the expected text is the same on every platform.
    m_frame->EditM->setEolMode(QsciScintilla::EolUnix);
    typeText(line);
    key(Qt::Key_Space);
    QTEST(m_frame->EditM->text(), "expected");
    const long caret = m_frame->EditM->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
    // The editor gives the caret as an offset in UTF-8 bytes, so the text is cut as bytes and
    // turned back into a string.
    QTEST(QString::fromUtf8(m_frame->EditM->text().toUtf8().mid(caret)), "afterCaret");
    // One undo brings the typed word back.
    if (QString(QTest::currentDataTag()).contains(QStringLiteral("at column"))) {
        // The expansion is one undo step, although it removes the word and inserts the template.
        // What comes back ends in sf without a blank.
        m_frame->EditM->undo();
        QCOMPARE(m_frame->EditM->text(), line);
    }
}

// The option turns off the expansion on Space alone. The menu command still expands the word
// before the caret.
void TstTypingAids::insertTemplateCommand()
{
    StateGuard guard;
    model::GlobalOptions().UseKeyboardTemplates = false;
    QVERIFY(KeyTemplates().Add({QStringLiteral("SF"), QStringLiteral("SELECT * FROM |"), true}).ok());
    typeText(QStringLiteral("sf"));
    key(Qt::Key_Space);
    QCOMPARE(m_frame->EditM->text(), QStringLiteral("sf "));
    typeText(QStringLiteral("sf"));
    QAction* insert = m_frame->action(QStringLiteral("aInsertTemplate"));
    // Recomputes which actions are enabled; triggering a disabled QAction would do nothing, so the
    // check stands before trigger().
    m_frame->updateActions();
    QVERIFY(insert->isEnabled());
    insert->trigger();
    QCOMPARE(m_frame->EditM->text(), QStringLiteral("SELECT * FROM "));
}

// With this option the template is written bit by bit from the event loop, so the key returns
// while the typing is still going on.
void TstTypingAids::typewritingRunsOnATimer()
{
    StateGuard guard;
    model::GlobalOptions().EmulateTypewriting = true;
    model::GlobalOptions().TypewritingDelay = 1;
    // The end X`;[Y comes out as XY; in the text below, so neither ` nor [ is written, and the
    // semicolon ends up behind the Y.
    QVERIFY(KeyTemplates().Add({QStringLiteral("SEL"), QStringLiteral("SELECT |\rFROM X`;[Y"), true}).ok());
    m_frame->EditM->setEolMode(QsciScintilla::EolUnix);
    // Without the editor's own indentation, the two blanks before FROM can come from the template
    // typing alone.
    m_frame->EditM->setAutoIndent(false);
    typeText(QStringLiteral("  sel"));
    key(Qt::Key_Space);
    QVERIFY(TemplateTypewriter::active());
    QTest::keyClicks(m_frame->EditM, QStringLiteral("zz")); // ignored meanwhile
    // Runs the event loop until the timer has finished, and fails if that takes too long.
    QTRY_VERIFY(!TemplateTypewriter::active());
    QCOMPARE(m_frame->EditM->text(), QStringLiteral("  SELECT \n  FROM XY;"));
    const long caret = m_frame->EditM->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
    // Two blanks and "SELECT " are 2 + 7 = 9 bytes, so the caret went back to the mark after the
    // second line was written.
    QCOMPARE(caret, 9L);
}

// In "ab xab ab" the matches begin at 0, 4 and 7. The steps build on each other, since each one
// continues from the selection the one before has left.
void TstTypingAids::findSearchAgainAndNotFound()
{
    StateGuard guard;
    BoxAnswers boxes;
    TSearchInfo& find = shell::FindSettings();
    // Resets every field, so options or a direction left by an earlier search have no say here.
    find = TSearchInfo();
    find.findText = QStringLiteral("ab");
    // 1 searches the entire text. The caret stands at its end after typeText(), so a search from
    // the caret would not find the first ab.
    find.origin = 1;
    typeText(QStringLiteral("ab xab ab"));
    QVERIFY(SearchFrame(*m_frame, false, false));
    QCOMPARE(m_frame->EditM->selectedText(), QStringLiteral("ab"));
    // The command goes on behind the selection and takes the ab inside xab, as whole words are not
    // asked for yet.
    m_frame->action(QStringLiteral("aSearchAgain"))->trigger();
    QCOMPARE(m_frame->EditM->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART), 4L);
    find.options = TSearchInfo::WholeWords;
    // With true the search continues from the selection instead of starting over. The selection is
    // at 4, so the next whole word begins at 7.
    QVERIFY(SearchFrame(*m_frame, true, false));
    QCOMPARE(m_frame->EditM->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART), 7L);
    QVERIFY(boxes.texts.isEmpty());
    QVERIFY(!SearchFrame(*m_frame, true, false));
    QCOMPARE(boxes.texts, QStringList{QStringLiteral("String 'ab' not found!")});
    QVERIFY(!m_frame->EditM->hasSelectedText());
    // After a miss the selection is gone and the caret stands at 7, where the last match began.
    QCOMPARE(m_frame->EditM->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS), 7L);
    // Backward from there finds the nearest one before (whole words apply backwards too).
    find.direction = 1;
    // Selects the last ab again, so the backward search starts before it. It passes the ab at 4,
    // which is part of xab, and ends at 0.
    m_frame->EditM->SendScintilla(QsciScintillaBase::SCI_SETSEL, 7L, 9L);
    QVERIFY(SearchFrame(*m_frame, true, false));
    QCOMPARE(m_frame->EditM->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART), 0L);
    // An invalid pattern reports the engine's error and changes nothing.
    find.options = TSearchInfo::RegularExpressions;
    find.findText = QStringLiteral("(");
    QVERIFY(!SearchFrame(*m_frame, true, false));
    // The second message is the one about the pattern; the first was "not found" above.
    QCOMPARE(boxes.texts.size(), 2);
}

// The replacement contains the text searched for, so the run must not look into what it has just
// written: three matches give three replacements. The é before the last A takes two bytes in
// UTF-8, which would show a mix-up of character and byte positions.
void TstTypingAids::replaceAllIsOneUndoStep()
{
    StateGuard guard;
    BoxAnswers boxes;
    TSearchInfo& replace = shell::ReplaceSettings();
    replace = TSearchInfo();
    replace.findText = QStringLiteral("A");
    replace.replaceText = QStringLiteral("AA");
    replace.origin = 1;
    replace.replaceMode = TSearchInfo::ReplaceMode::All;
    const QString text = QStringLiteral("A b A\nc é A");
    typeText(text);
    RunReplace(*m_frame);
    QCOMPARE(m_frame->EditM->text(), QStringLiteral("AA b AA\nc é AA"));
    QCOMPARE(boxes.texts, QStringList{QStringLiteral("3 occurrence(s) of 'A' replaced.")});
    // A single undo must bring back all three places.
    m_frame->EditM->undo();
    QCOMPARE(m_frame->EditM->text(), text);
    // OK replaces one occurrence only.
    replace.replaceMode = TSearchInfo::ReplaceMode::One;
    RunReplace(*m_frame);
    QCOMPARE(m_frame->EditM->text(), QStringLiteral("AA b A\nc é A"));
    // The replaced text stays selected, so the user sees what was changed.
    QCOMPARE(m_frame->EditM->selectedText(), QStringLiteral("AA"));
}

// With regular expressions each occurrence's groups fill \1 and \2, on the first occurrence
// (replaced where it is selected), on the rest (replaced in one pass) and occurrence by occurrence
// with the prompt; the end says how many were replaced.
void TstTypingAids::regularReplaceTakesBackReferencesAndCounts()
{
    StateGuard guard;
    BoxAnswers boxes;
    TSearchInfo& replace = shell::ReplaceSettings();
    replace = TSearchInfo();
    // Group 1 is the single character before the equals sign, group 2 the word after it. The
    // replacement swaps them, so b=yy becomes yy=b.
    replace.findText = QStringLiteral("(\\w)=(\\w+)");
    replace.replaceText = QStringLiteral("\\2=\\1");
    replace.origin = 1;
    replace.options = TSearchInfo::RegularExpressions;
    replace.replaceMode = TSearchInfo::ReplaceMode::All;
    typeText(QStringLiteral("é a=x, b=yy; c=z"));
    RunReplace(*m_frame);
    QCOMPARE(m_frame->EditM->text(), QStringLiteral("é x=a, yy=b; z=c"));
    QCOMPARE(boxes.texts, QStringList{QStringLiteral("3 occurrence(s) of '(\\w)=(\\w+)' replaced.")});
    boxes.texts.clear();
    replace.options = TSearchInfo::RegularExpressions | TSearchInfo::PromptOnReplace;
    // The second run works on the result of the first. Yes turns x=a back, No leaves yy=b, Yes
    // turns z=c back, so two are counted. Group 1 takes one character, so in yy=b the match asked
    // about is y=b.
    boxes.answers = {kito::ModalResult::Yes, kito::ModalResult::No, kito::ModalResult::Yes};
    RunReplace(*m_frame);
    QCOMPARE(m_frame->EditM->text(), QStringLiteral("é a=x, yy=b; c=z"));
    // The prompts are collected in the same list, so the count is its last entry.
    QCOMPARE(boxes.texts.constLast(), QStringLiteral("2 occurrence(s) of '(\\w)=(\\w+)' replaced."));
}

// The first x is refused and stays. Yes to all at the second replaces it and the two after it
// without asking again.
void TstTypingAids::yesToAllClearsThePrompt()
{
    StateGuard guard;
    BoxAnswers boxes;
    boxes.answers = {kito::ModalResult::No, kito::ModalResult::YesToAll};
    TSearchInfo& replace = shell::ReplaceSettings();
    replace = TSearchInfo();
    replace.findText = QStringLiteral("x");
    replace.replaceText = QStringLiteral("y");
    replace.origin = 1;
    replace.options = TSearchInfo::PromptOnReplace;
    replace.replaceMode = TSearchInfo::ReplaceMode::All;
    typeText(QStringLiteral("x x x x"));
    RunReplace(*m_frame);
    QCOMPARE(m_frame->EditM->text(), QStringLiteral("x y y y"));
    QCOMPARE(boxes.texts.first(), QStringLiteral("Replace this occurence of 'x'?"));
    QCOMPARE(boxes.texts.size(), 3); // two prompts, then the end
    // The variable refers to the shared settings, so this checks that the answer has switched the
    // option off there and not just for the run.
    QVERIFY(!(replace.options & TSearchInfo::PromptOnReplace));
    auto* form = new TReplaceTextForm(m_frame, {}, replace);
    QVERIFY(!form->options()->prompt()->isChecked()); // the next opening shows it off
    form->reject();
    // Cancel stops at once.
    replace.options = TSearchInfo::PromptOnReplace;
    // One x is left in the text. Cancel at its prompt must leave it there.
    boxes.answers = {kito::ModalResult::Cancel};
    RunReplace(*m_frame);
    QCOMPARE(m_frame->EditM->text(), QStringLiteral("x y y y"));
}

void TstTypingAids::findDialogKeepsHistory()
{
    StateGuard guard;
    // The history is kept in a file outside the frame, so an old one would add entries to the list
    // expected below.
    QFile::remove(SearchHistoryFile());
    typeText(QStringLiteral("SELECT AMOUNT FROM ORDERS"));
    // Column 21 is inside ORDERS, which begins at 19: the dialog offers the word at the caret.
    m_frame->EditM->setCursorPosition(0, 21);
    // The call returns with the dialog still open, so the test can find it among the frame's
    // children and fill it in.
    m_frame->action(QStringLiteral("aFind"))->trigger();
    auto* form = m_frame->findChild<TFindTextForm*>();
    QVERIFY(form);
    QCOMPARE(form->textCombo()->currentText(), QStringLiteral("ORDERS"));
    form->textCombo()->setCurrentText(QStringLiteral("amount"));
    // AMOUNT stands before the caret, so a search from the caret on would miss it.
    form->options()->entireScope()->setChecked(true);
    // Accepting does three things that are checked one by one: it stores the settings, runs the
    // search and saves the text to the history.
    form->accept();
    QCOMPARE(shell::FindSettings().findText, QStringLiteral("amount"));
    QCOMPARE(shell::FindSettings().origin, 1);
    QCOMPARE(m_frame->EditM->selectedText(), QStringLiteral("AMOUNT"));
    QCOMPARE(LoadSearchHistory(SearchHistoryFile()), QStringList{QStringLiteral("amount")});
    QFile::remove(SearchHistoryFile());
}

// A history entry that matches in another case neither completes nor replaces what was typed:
// Return searches the typed text, case-sensitively when asked.
void TstTypingAids::findSearchesTheTypedTextNotAHistoryEntry_data()
{
    // The earlier text is put into the history file, the typed one entered in the dialog. The last
    // row has an entry that completion could lengthen the typed text to.
    QTest::addColumn<QString>("earlier");
    QTest::addColumn<QString>("typed");
    QTest::newRow("Latin") << "needle" << "NEEDLE";
    QTest::newRow("Cyrillic") << "Привет" << "привет";
    QTest::newRow("an entry longer than the typing") << "needles" << "NEEDLE";
}
void TstTypingAids::findSearchesTheTypedTextNotAHistoryEntry()
{
    QFETCH(QString, earlier);
    QFETCH(QString, typed);
    StateGuard guard;
    // Written before the dialog opens, so that its list already holds the entry.
    QVERIFY(SaveSearchHistory(SearchHistoryFile(), {earlier}));
    // Removes the file also when a check below fails, so the next row does not find it.
    const auto removeHistory = qScopeGuard([] { QFile::remove(SearchHistoryFile()); });
    // The earlier text comes first in the line. A search that ignored case or took the history
    // entry would select it instead of the typed one.
    typeText(QStringLiteral("-- %1 %2\n").arg(earlier, typed));
    m_frame->EditM->setCursorPosition(0, 0);
    m_frame->action(QStringLiteral("aFind"))->trigger();
    auto* form = m_frame->findChild<TFindTextForm*>();
    QVERIFY(form);
    form->options()->caseSensitive()->setChecked(true);
    QLineEdit* text = form->textCombo()->lineEdit();
    text->clear();
    // Key by key, as typed: letters beyond ASCII too.
    for (const QChar letter : typed)
        QTest::sendKeyEvent(QTest::Click, text, Qt::Key_unknown, QString(letter), Qt::NoModifier);
    QCOMPARE(text->text(), typed);
    // Return in the input field accepts the dialog and so starts the search.
    QTest::keyClick(text, Qt::Key_Return);
    QCOMPARE(shell::FindSettings().findText, typed);
    QCOMPARE(m_frame->EditM->selectedText(), typed);
}

// The button pressed decides the mode: Replace All stores it in the shared settings and runs at
// once.
void TstTypingAids::replaceDialogStoresMode()
{
    StateGuard guard;
    BoxAnswers boxes;
    shell::ReplaceSettings() = TSearchInfo();
    shell::ReplaceSettings().origin = 1;
    typeText(QStringLiteral("a a"));
    m_frame->action(QStringLiteral("aReplace"))->trigger();
    auto* form = m_frame->findChild<TReplaceTextForm*>();
    QVERIFY(form);
    form->findCombo()->setCurrentText(QStringLiteral("a"));
    form->replaceCombo()->setCurrentText(QStringLiteral("b"));
    form->replaceAllButton()->click();
    QCOMPARE(m_frame->EditM->text(), QStringLiteral("b b"));
    QVERIFY(shell::ReplaceSettings().replaceMode == TSearchInfo::ReplaceMode::All);
    // Replacing changes the text, so the command must go off in a read-only frame. updateActions()
    // is needed before that shows.
    m_frame->SetReadOnly(true);
    m_frame->updateActions();
    QVERIFY(!m_frame->action(QStringLiteral("aReplace"))->isEnabled());
}

// The dialog builds the file name from the selected folder and the typed name. It is driven here
// without a user, and BoxAnswers collects its messages.
void TstTypingAids::snippetDialogGivesTheFile()
{
    BoxAnswers boxes;
    QTemporaryDir dir;
    const QString root = dir.filePath(QStringLiteral("Snippets"));
    QVERIFY(QDir().mkpath(root + QStringLiteral("/Reports/Monthly")));
    QVERIFY(QDir().mkpath(root + QStringLiteral("/.hidden")));
    auto* form = new TCaptureSnippetForm(m_window.get(), root);
    QTreeWidget* tree = form->TreeView();
    QCOMPARE(tree->topLevelItemCount(), 1);
    QTreeWidgetItem* top = tree->topLevelItem(0);
    QCOMPARE(top->text(0), QStringLiteral("Snippets"));
    QCOMPARE(top->childCount(), 1); // ".hidden" is not listed
    // The first child of the root is Reports, and Monthly is its child, so the tree shows nested
    // folders.
    QTreeWidgetItem* monthly = top->child(0)->child(0);
    QCOMPARE(monthly->text(0), QStringLiteral("Monthly"));
    // Refused names keep the dialog open with a message.
    for (const QString& name : {QStringLiteral(".."), QStringLiteral("a/b"), QString()}) {
        form->NameE()->setText(name);
        // Calls the handler of the OK button directly. For a refused name it shows a message and
        // leaves fileName() empty.
        form->OkBClick();
        QVERIFY(form->fileName().isEmpty());
    }
    QCOMPARE(boxes.texts.size(), 3);
    QCOMPARE(boxes.texts.last(), QStringLiteral("You must give the snippet name"));
    tree->setCurrentItem(monthly);
    form->NameE()->setText(QStringLiteral("sales"));
    form->OkBClick();
    // The path follows the selected item up to the root, and the ending .snp is added to the name.
    QCOMPARE(form->fileName(), QDir(root).absolutePath() + QStringLiteral("/Reports/Monthly/sales.snp"));
    QCOMPARE(form->result(), int(QDialog::Accepted));
    // Nothing selected: the root.
    auto* second = new TCaptureSnippetForm(m_window.get(), root);
    second->TreeView()->setCurrentItem(nullptr);
    second->NameE()->setText(QStringLiteral("top"));
    second->OkBClick();
    QCOMPARE(second->fileName(), QDir(root).absolutePath() + QStringLiteral("/top.snp"));
    // Cancel gives no file and writes nothing.
    bool used = false;
    ShowSaveSnippetDialog(m_window.get(), [&used](const QString&) { used = true; });
    // The two dialogs built above may still be children of the window, so the last one found is
    // the one just opened.
    auto* third = m_window->findChildren<TCaptureSnippetForm*>().last();
    third->NameE()->setText(QStringLiteral("never"));
    third->reject();
    // The function must be called for an accepted name alone; a name typed before Cancel does not
    // count.
    QVERIFY(!used);
    QVERIFY(third->fileName().isEmpty());
}

// Checks little by itself: it brings up the list and both search dialogs in typical states and
// saves pictures of them for a person to look at.
void TstTypingAids::look()
{
    // Under a real display (ORV_LOOK_DIR set) the screen shows the windows over one another.
    const QString folder = qEnvironmentVariable("ORV_LOOK_DIR");
    // The first picture is of the widget alone. The one of the screen waits 300 ms, so the display
    // has time to draw. A failed QVERIFY is recorded but leaves just this lambda, so the remaining
    // pictures are still taken.
    const auto shoot = [&folder](QWidget* widget, const QString& name) {
        testsupport::saveWidgetPng(widget, name);
        if (!folder.isEmpty()) {
            QTest::qWait(300);
            QVERIFY(QGuiApplication::primaryScreen()->grabWindow(0).save(folder + u'/' + name + QStringLiteral(".png")));
        }
    };
    m_window->setWindowTitle(QStringLiteral("SQL Editor"));
    m_window->move(20, 20);
    typeText(QStringLiteral("select c.NAME, c.NAT\nfrom C c\nwhere c.ID in (select ORDER_ID from "));
    QApplication::clipboard()->setText(QStringLiteral("ORDERS"));
    key(Qt::Key_Space, Qt::ControlModifier);
    QVERIFY(InsightListF()->isVisible());
    shoot(m_window.get(), QStringLiteral("insight-find-list"));
    // Closes the list before the text is replaced, so the next request starts fresh.
    key(Qt::Key_Escape);
    typeText(QStringLiteral("select c.NA"));
    key(Qt::Key_Space, Qt::ControlModifier);
    QVERIFY(InsightListF()->isVisible());
    shoot(m_window.get(), QStringLiteral("insight-find-columns"));
    key(Qt::Key_Escape);
    m_frame->action(QStringLiteral("aFind"))->trigger();
    auto* find = m_frame->findChild<TFindTextForm*>();
    QVERIFY(find);
    shoot(find, QStringLiteral("insight-find-find"));
    // Closed before the replace dialog opens, so that the screen picture shows one dialog.
    find->reject();
    m_frame->action(QStringLiteral("aReplace"))->trigger();
    auto* replace = m_frame->findChild<TReplaceTextForm*>();
    QVERIFY(replace);
    shoot(replace, QStringLiteral("insight-find-replace"));
    replace->reject();
}

// Makes a QApplication, which the widgets need, and runs the slots. The .moc file is included
// below because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TstTypingAids)
#include "tst_typingaids.moc"
