// The edit frame's "Go to Line Number..." and "Incremental Search" commands, from the frame's own
// actions: the caret goes to the start of the chosen line, and typing in the search box selects
// the first match from where the caret was.
#include "sql/ui/TEditFrame.h"
#include "sql/ui/TSQLMemo.h"

#include <QAction>
#include <QInputDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QtTest>

#include <memory>

using namespace sql;

namespace {

const QString Text = QStringLiteral("select ID from \"Связь\" where NAME = 'it''s' /* */ -- x\n"
                                    "select 接続 from T\n"
                                    "\n"
                                    "SELECT x FROM y");

// Types the text into the box one character at a time (the test library's key clicks take
// Latin-1 only).
void typeInto(QLineEdit* box, const QString& text)
{
    // Each insert changes the box's text, so the search runs once per character, as with real
    // typing. A QChar is one UTF-16 unit; the strings used here have no character that needs two.
    for (const QChar character : text)
        box->insert(QString(character));
}

} // namespace

class TstFrameNavigation : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void goToLinePutsTheCaretAtTheLineStart_data();
    void goToLinePutsTheCaretAtTheLineStart();
    void incrementalSearchSelectsAsTheTextIsTyped_data();
    void incrementalSearchSelectsAsTheTextIsTyped();
    void incrementalSearchKeepsTheLastMatchAndCloses();

private:
    QLineEdit* startSearch();

    // Owns the window, which in turn owns the frame as its child. m_frame therefore dangles after
    // cleanup() until init() makes the next one.
    std::unique_ptr<QMainWindow> m_window;
    TEditFrame* m_frame = nullptr;
};

void TstFrameNavigation::initTestCase()
{
    // Done once, before init() makes the first frame, whose actions the tests then look up by
    // name.
    registerEditFrameCommands();
}

void TstFrameNavigation::init()
{
    m_window = std::make_unique<QMainWindow>();
    m_frame = new TEditFrame(m_window.get());
    m_window->setCentralWidget(m_frame);
    m_window->resize(640, 400);
    m_window->show();
    m_window->activateWindow();
    // Keyboard focus needs an active window; without this wait the focus check after Escape could
    // fail by timing.
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    m_frame->SetText(Text);
    m_frame->EditM->setCursorPosition(0, 0);
    m_frame->EditM->setFocus();
}

void TstFrameNavigation::cleanup()
{
    m_window.reset();
}

void TstFrameNavigation::goToLinePutsTheCaretAtTheLineStart_data()
{
    QTest::addColumn<int>("chosen");
    QTest::addColumn<int>("line");
    QTest::newRow("second") << 2 << 1;
    QTest::newRow("empty line") << 3 << 2;
    QTest::newRow("last") << 4 << 3;
    QTest::newRow("beyond the end") << 99 << 3;
    QTest::newRow("before the start") << -5 << 0;
}

void TstFrameNavigation::goToLinePutsTheCaretAtTheLineStart()
{
    QFETCH(int, chosen);
    QFETCH(int, line);
    m_frame->EditM->setCursorPosition(1, 4);
    QAction* goToLine = m_frame->action(QStringLiteral("aGoToLineNum"));
    QVERIFY(goToLine->isEnabled());
    goToLine->trigger();
    // trigger() returns while the dialog is still open, so it can be found by name and filled in
    // here.
    auto* dialog = m_frame->findChild<QInputDialog*>(QStringLiteral("GoToLineDialog"));
    QVERIFY(dialog);
    QCOMPARE(dialog->intValue(), 2); // the caret's line
    QCOMPARE(dialog->intMaximum(), 4);
    dialog->setIntValue(chosen);
    dialog->accept();
    int caretLine = -1;
    int caretIndex = -1;
    m_frame->EditM->getCursorPosition(&caretLine, &caretIndex);
    QCOMPARE(caretLine, line);
    QCOMPARE(caretIndex, 0);
    QCOMPARE(m_frame->GetText(), Text);
}

// Returns null when the action is disabled or no box appeared; callers check that before typing.
// The box is a child of the editor, not of the frame.
QLineEdit* TstFrameNavigation::startSearch()
{
    QAction* search = m_frame->action(QStringLiteral("aIncrementalSearch"));
    if (!search->isEnabled())
        return nullptr;
    search->trigger();
    return m_frame->EditM->findChild<QLineEdit*>(QStringLiteral("IncrementalSearchBox"));
}

void TstFrameNavigation::incrementalSearchSelectsAsTheTextIsTyped_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("line");
    // Holds the document's own spelling, since the search ignores case: typing "SELECT I" selects
    // "select I".
    QTest::addColumn<QString>("selected");
    QTest::newRow("first letters") << QStringLiteral("sel") << 0 << QStringLiteral("sel");
    QTest::newRow("other case") << QStringLiteral("SELECT I") << 0 << QStringLiteral("select I");
    QTest::newRow("on a later line") << QStringLiteral("select 接") << 1 << QStringLiteral("select 接");
    QTest::newRow("cyrillic in quotes") << QStringLiteral("\"Связь\"") << 0 << QStringLiteral("\"Связь\"");
    QTest::newRow("doubled quotes") << QStringLiteral("'it''s'") << 0 << QStringLiteral("'it''s'");
    QTest::newRow("comment marks") << QStringLiteral("*/ --") << 0 << QStringLiteral("*/ --");
    QTest::newRow("last line") << QStringLiteral("x from y") << 3 << QStringLiteral("x FROM y");
}

void TstFrameNavigation::incrementalSearchSelectsAsTheTextIsTyped()
{
    QFETCH(QString, typed);
    QFETCH(int, line);
    QFETCH(QString, selected);
    QLineEdit* box = startSearch();
    QVERIFY(box);
    QVERIFY(box->isVisible());
    typeInto(box, typed);
    QCOMPARE(m_frame->EditM->selectedText(), selected);
    int fromLine = -1, fromIndex = -1, toLine = -1, toIndex = -1;
    m_frame->EditM->getSelection(&fromLine, &fromIndex, &toLine, &toIndex);
    QCOMPARE(fromLine, line);
    QVERIFY(!box->property("notFound").toBool());
    QCOMPARE(m_frame->GetText(), Text);
}

void TstFrameNavigation::incrementalSearchKeepsTheLastMatchAndCloses()
{
    m_frame->EditM->setCursorPosition(1, 0);
    // A QPointer turns null when the box is deleted, which is how its closing is seen below.
    QPointer<QLineEdit> box = startSearch();
    QVERIFY(box);
    // From the caret on, wrapping at the end: the first line's match comes after the others.
    typeInto(box, QStringLiteral("select"));
    int fromLine = -1, fromIndex = -1, toLine = -1, toIndex = -1;
    m_frame->EditM->getSelection(&fromLine, &fromIndex, &toLine, &toIndex);
    QCOMPARE(fromLine, 1);
    typeInto(box, QStringLiteral(" id"));
    m_frame->EditM->getSelection(&fromLine, &fromIndex, &toLine, &toIndex);
    QCOMPARE(fromLine, 0);
    // Nothing matches "select idzz": the box is flagged and the last good match stays selected.
    typeInto(box, QStringLiteral("zz"));
    QVERIFY(box->property("notFound").toBool());
    QCOMPARE(m_frame->EditM->selectedText(), QStringLiteral("select ID"));
    QTest::keyClick(box, Qt::Key_Escape);
    // The box may be deleted only once events are handled, so this keeps the event loop running
    // until the pointer is null.
    QTRY_VERIFY(!box);
    QCOMPARE(m_frame->EditM->selectedText(), QStringLiteral("select ID"));
    QVERIFY(m_frame->EditM->hasFocus());
    QCOMPARE(m_frame->GetText(), Text);
}

QTEST_MAIN(TstFrameNavigation)
#include "tst_framenavigation.moc"
