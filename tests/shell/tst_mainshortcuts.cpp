/*
 * Checks which key presses made in another window of the program run the commands of the main
 * window's menus, and which stay with that other window. A test builds a MainForm, makes it
 * active, opens a second window over it, sends keys there and then reads counters. init()
 * registers commands that only count their runs in m_runs and a document opener that only records
 * URLs in m_opened, so the results can be read without the real commands. cleanup() takes both
 * away again and restores the global options, which the tests share with the rest of the program.
 */
#include "model/Options.h"
#include "model/TjxRegisteredDatabases.h"
#include "shell/CommandRegistry.h"
#include "shell/ExplorerService.h"
#include "shell/ObjectEditorRegistry.h"
#include "shell/ProgramSteps.h"
#include "shell/ShellServices.h"
#include "shell/TjxWindowsManager.h"
#include "shell/ui/ExternalToolsMenu.h"
#include "shell/ui/HelpContexts.h"
#include "shell/ui/MainForm.h"
#include "shell/ui/MainMenus.h"
#include "sql/ui/TEditFrame.h"
#include "sql/ui/TSQLMemo.h"

#include <QAction>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QtTest>

using namespace shell;

namespace {

// A top-level window of the program other than the main window, with a focused edit box.
class OtherWindow : public QWidget {
public:
    // Qt::Window keeps this a separate top-level window even when it has an owner; without the
    // flag it would be laid inside the owner.
    explicit OtherWindow(QWidget* owner = nullptr) : QWidget(owner, Qt::Window)
    {
        edit = new QLineEdit(this);
        (new QVBoxLayout(this))->addWidget(edit);
    }
    QLineEdit* edit;
    // Empty unless a test sets it, and while empty keyPressEvent() passes every key on to QWidget.
    QKeySequence ownKey;
    int ownKeyPresses = 0;

protected:
    // Sees the keys that the edit box leaves unhandled, since Qt passes these up to the parent.
    // Returning without the base call leaves the event accepted, so it goes no further.
    void keyPressEvent(QKeyEvent* event) override
    {
        if (!ownKey.isEmpty() && QKeySequence(event->keyCombination()) == ownKey) {
            ++ownKeyPresses;
            return;
        }
        QWidget::keyPressEvent(event);
    }
};

// A window whose focused control is a text editor: the SQL editing frame or a plain text box.
class EditorWindow : public QWidget {
public:
    // Sets exactly one of frame and plain, which text() relies on. For the SQL case the keys must
    // go to the inner EditM and not to the frame around it, hence the separate editor pointer.
    explicit EditorWindow(bool sqlEditor) : QWidget(nullptr, Qt::Window)
    {
        auto* layout = new QVBoxLayout(this);
        if (sqlEditor) {
            frame = new sql::TEditFrame(this);
            frame->SetText(QStringLiteral("select 1"));
            layout->addWidget(frame);
            editor = frame->EditM;
        } else {
            plain = new QPlainTextEdit(QStringLiteral("select 1"), this);
            layout->addWidget(plain);
            editor = plain;
        }
    }
    QString text() const { return frame ? frame->GetText() : plain->toPlainText(); }
    sql::TEditFrame* frame = nullptr;
    QPlainTextEdit* plain = nullptr;
    QWidget* editor = nullptr;
};

// Waits until the window is the application's active one: a window shown over an active one
// of the program counts as active before its own activation has arrived.
bool showActive(QWidget& window)
{
    window.show();
    window.activateWindow();
    // Handles events while waiting and gives false when the time runs out, so callers wrap the
    // call in QVERIFY.
    return QTest::qWaitFor([&window] { return QApplication::activeWindow() == &window; });
}

} // namespace

class MainShortcutsTest : public QObject {
    Q_OBJECT
private:
    // One directory for the whole run, shared by the tests and removed together with the test
    // object.
    QTemporaryDir m_home;
    model::Options m_options;
    // Names registered for the current test, so that cleanup() unregisters exactly these.
    QStringList m_commands;
    QHash<QString, int> m_runs;

    // The handler outlives this call, so it holds its own copy of the name. It also holds this, so
    // it must be unregistered while the test object still exists.
    void addCommand(const QString& name)
    {
        commandRegistry().registerCommand(name, [this, name] { ++m_runs[name]; });
        m_commands << name;
    }

    QList<QUrl> m_opened;

private slots:
    // Qt Test calls this before each test function and each data row, so counts start from zero
    // every time.
    void init()
    {
        qputenv("ORVANDALE_HOME", m_home.path().toUtf8());
        programSteps().clear();
        setExplorerService(nullptr);
        objectEditors().clear();
        // Copied before the next line changes an option; the other way round, cleanup() would
        // restore the changed value.
        m_options = model::GlobalOptions();
        model::GlobalOptions().ConfirmProgramExit = false;
        RegisteredDatabases().Clear();
        setCurrentDatabaseValue(nullptr);
        m_runs.clear();
        for (const char* name : {"SQLMonitorA", "WindowListA", "miDBInspector", "miRegister"})
            addCommand(QString::fromLatin1(name));
        m_opened.clear();
        setDocumentOpener([this](const QUrl& url) {
            m_opened << url;
            return true;
        });
        const QDir help(m_home.filePath(QStringLiteral("help")));
        // mkpath() also succeeds when the directory is already there, which it is from the second
        // test on.
        QVERIFY(help.mkpath(QStringLiteral(".")));
        // The numbers are the help contexts that the tests expect to see opened, for example 870
        // and 870.html.
        for (const char* name : {"index.html", "1050.html", "810.html", "870.html"}) {
            QFile file(help.filePath(QString::fromLatin1(name)));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("<p>page</p>");
        }
    }

    void cleanup()
    {
        // Drops the lambda that captures this.
        setDocumentOpener({});
        for (const QString& name : std::as_const(m_commands))
            commandRegistry().unregisterCommand(name);
        m_commands.clear();
        WindowsManager().CloseAll();
        // Destroys objects already queued with deleteLater() now, before the databases are
        // cleared, as no event loop runs in between.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        RegisteredDatabases().Clear();
        model::GlobalOptions() = m_options;
    }

    void menuKeysWorkFromEveryWindow_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QKeyCombination>("key");
        QTest::addColumn<bool>("ownedByMainWindow");
        QTest::newRow("SQL monitor, window owned by the main window") << "SQLMonitorA" << (Qt::CTRL | Qt::Key_M) << true;
        QTest::newRow("SQL monitor, separate window") << "SQLMonitorA" << (Qt::CTRL | Qt::Key_M) << false;
        QTest::newRow("windows list") << "WindowListA" << (Qt::CTRL | Qt::Key_0) << true;
        // A plain key without modifiers has to be wrapped, because the value's type must match the
        // column's.
        QTest::newRow("explorer") << "miDBInspector" << QKeyCombination(Qt::Key_F11) << false;
    }

    void menuKeysWorkFromEveryWindow()
    {
        QFETCH(QString, command);
        QFETCH(QKeyCombination, key);
        QFETCH(bool, ownedByMainWindow);
        MainForm form;
        // Confirms first that the menu holds this key, so that a changed shortcut is not mistaken
        // for a key that failed to get through.
        QVERIFY(form.menus().action(command)->shortcuts().contains(QKeySequence(key)));
        QVERIFY(showActive(form));
        QTest::keyClick(&form, key.key(), key.keyboardModifiers());
        QCOMPARE(m_runs.value(command), 1);

        // Declared after form, so it is destroyed first and leaves its owner before the owner
        // goes.
        OtherWindow other(ownedByMainWindow ? &form : nullptr);
        QVERIFY(showActive(other));
        other.edit->setFocus();
        QTest::keyClick(other.edit, key.key(), key.keyboardModifiers());
        // The count is cumulative: one run from the main window and one from the other window.
        QCOMPARE(m_runs.value(command), 2);
        QVERIFY(form.close());
    }

    // In a text editor the main menu's keys come before the editor's own: the SQL editor's
    // keystrokes of the same keys (a line break, a bookmark) give way, and a key that would type a
    // character types nothing.
    void menuKeysComeBeforeTheEditorsKeys_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QKeyCombination>("key");
        QTest::addColumn<bool>("sqlEditor");
        // Two editors with three keys each give six rows.
        for (const bool sqlEditor : {true, false}) {
            const char* editor = sqlEditor ? "SQL editor" : "plain text";
            QTest::addRow("%s, SQL monitor", editor) << "SQLMonitorA" << (Qt::CTRL | Qt::Key_M) << sqlEditor;
            QTest::addRow("%s, windows list", editor) << "WindowListA" << (Qt::CTRL | Qt::Key_0) << sqlEditor;
            QTest::addRow("%s, register database", editor) << "miRegister" << (Qt::SHIFT | Qt::ALT | Qt::Key_R)
                                                           << sqlEditor;
        }
    }

    void menuKeysComeBeforeTheEditorsKeys()
    {
        QFETCH(QString, command);
        QFETCH(QKeyCombination, key);
        QFETCH(bool, sqlEditor);
        MainForm form;
        QVERIFY(form.menus().action(command)->shortcuts().contains(QKeySequence(key)));
        QVERIFY(showActive(form));
        EditorWindow window(sqlEditor);
        QVERIFY(showActive(window));
        window.editor->setFocus();
        QTest::keyClick(window.editor, key.key(), key.keyboardModifiers());
        QCOMPARE(m_runs.value(command), 1);
        QCOMPARE(window.text(), QStringLiteral("select 1"));
        // Other keys still type.
        QTest::keyClick(window.editor, Qt::Key_R, Qt::ShiftModifier);
        // "select 1" has 8 characters, so one typed letter makes 9. Checking the length alone
        // keeps the test independent of where the cursor stands.
        QCOMPARE(window.text().size(), 9);
        QVERIFY(form.close());
    }

    void externalToolKeyWorksFromAnotherWindow()
    {
        // Triggering the action starts the tool, so a real program that ends at once is used; the
        // test is skipped where there is none.
        const QString program = QStandardPaths::findExecutable(QStringLiteral("true"));
        if (program.isEmpty())
            QSKIP("no \"true\" program to run as the tool");
        MainForm form;
        QMenu* submenu = form.menus().menu(QStringLiteral("miExternalTools"));
        RebuildExternalToolsMenu(*submenu, {{.title = QStringLiteral("Tool \"Ω\" */ --"), .programFile = program,
                                             .hotKey = QStringLiteral("Ctrl+Alt+F5")}});
        QCOMPARE(submenu->actions().size(), 1);
        // The tool is not among the commands counted in m_runs, so its action's signal is counted
        // instead. The spy is attached after the rebuild, when the action exists.
        QSignalSpy runs(submenu->actions().constFirst(), &QAction::triggered);
        QVERIFY(showActive(form));
        OtherWindow other;
        QVERIFY(showActive(other));
        QTest::keyClick(other.edit, Qt::Key_F5, Qt::ControlModifier | Qt::AltModifier);
        QCOMPARE(runs.count(), 1);
        QVERIFY(form.close());
    }

    // Covers three ways a window can claim a menu key: an action of the window, its key handler
    // and an action of the focused control. Each check looks at both sides, one run for the window
    // and none for the menu.
    void windowsOwnKeyWinsOverTheMainMenu()
    {
        MainForm form;
        QVERIFY(showActive(form));
        OtherWindow other(&form);
        // The window's own action of the same keys.
        auto* own = new QAction(&other);
        own->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_M));
        other.addAction(own);
        QSignalSpy ownRuns(own, &QAction::triggered);
        // And a key the window handles itself.
        other.ownKey = QKeySequence(Qt::CTRL | Qt::Key_0);
        // And a command of the focused control.
        auto* controls = new QAction(other.edit);
        controls->setShortcut(QKeySequence(Qt::SHIFT | Qt::ALT | Qt::Key_R));
        // Limits the action to the moment when the edit box itself has the focus.
        controls->setShortcutContext(Qt::WidgetShortcut);
        other.edit->addAction(controls);
        QSignalSpy controlsRuns(controls, &QAction::triggered);
        QVERIFY(showActive(other));
        QTest::keyClick(other.edit, Qt::Key_M, Qt::ControlModifier);
        QCOMPARE(ownRuns.count(), 1);
        QCOMPARE(m_runs.value(QStringLiteral("SQLMonitorA")), 0);
        QTest::keyClick(other.edit, Qt::Key_0, Qt::ControlModifier);
        QCOMPARE(other.ownKeyPresses, 1);
        QCOMPARE(m_runs.value(QStringLiteral("WindowListA")), 0);
        QTest::keyClick(other.edit, Qt::Key_R, Qt::ShiftModifier | Qt::AltModifier);
        QCOMPARE(controlsRuns.count(), 1);
        QCOMPARE(m_runs.value(QStringLiteral("miRegister")), 0);
        // A key neither uses still reaches the main menu.
        QTest::keyClick(other.edit, Qt::Key_F11);
        QCOMPARE(m_runs.value(QStringLiteral("miDBInspector")), 1);
        QVERIFY(form.close());
    }

    void modalDialogPassesOnlyTheManualsKeys()
    {
        MainForm form;
        QVERIFY(showActive(form));
        QDialog dialog(&form);
        auto* edit = new QLineEdit(&dialog);
        // Set on the dialog and not on the edit box, so F1 pressed in the box has to find the page
        // through its window.
        SetHelpContext(&dialog, 870);
        dialog.setModal(true);
        QVERIFY(showActive(dialog));
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_M, Qt::ControlModifier);
        QCOMPARE(m_runs.value(QStringLiteral("SQLMonitorA")), 0);
        QTest::keyClick(edit, Qt::Key_F1);
        // Comparing the whole list also proves that nothing else was opened, by Ctrl+M for
        // instance.
        QCOMPARE(m_opened, QList<QUrl>{QUrl::fromLocalFile(m_home.filePath(QStringLiteral("help/870.html")))});
        // A modal dialog blocks its parent window, so it is ended before the form is closed.
        dialog.reject();
        QVERIFY(form.close());
    }

    void helpKeysOpenThePageOfTheWindowInUse_data()
    {
        QTest::addColumn<QKeyCombination>("key");
        QTest::addColumn<int>("windowContext");
        QTest::addColumn<int>("controlContext");
        QTest::addColumn<QString>("page");
        // A control context of 0 stands for no page of its own, so the window's 810 is used; in
        // the next row the control's 870 wins over 810.
        QTest::newRow("F1, window's page") << QKeyCombination(Qt::Key_F1) << 810 << 0 << "810.html";
        QTest::newRow("F1, control's own page") << QKeyCombination(Qt::Key_F1) << 810 << 870 << "870.html";
        QTest::newRow("Shift+F1") << (Qt::SHIFT | Qt::Key_F1) << 810 << 0 << "810.html";
    }

    void helpKeysOpenThePageOfTheWindowInUse()
    {
        QFETCH(QKeyCombination, key);
        QFETCH(int, windowContext);
        QFETCH(int, controlContext);
        QFETCH(QString, page);
        MainForm form;
        QVERIFY(showActive(form));
        // In the main window itself the manual opens at the main window's page.
        QTest::keyClick(&form, key.key(), key.keyboardModifiers());
        // value() gives an empty URL when nothing was opened, so the comparison fails cleanly
        // instead of reading past the end.
        QCOMPARE(m_opened.value(0), QUrl::fromLocalFile(m_home.filePath(QStringLiteral("help/1050.html"))));
        OtherWindow other(&form);
        SetHelpContext(&other, windowContext);
        SetHelpContext(other.edit, controlContext);
        QVERIFY(showActive(other));
        other.edit->setFocus();
        QTest::keyClick(other.edit, key.key(), key.keyboardModifiers());
        // One page from the main window and one from the other window; a key handled twice would
        // make more.
        QCOMPARE(m_opened.size(), 2);
        QCOMPARE(m_opened.value(1), QUrl::fromLocalFile(m_home.filePath(QStringLiteral("help/") + page)));
        QVERIFY(form.close());
    }
};

// The .moc file has to be included here because the Q_OBJECT class is declared in a source file
// and not in a header.
QTEST_MAIN(MainShortcutsTest)
#include "tst_mainshortcuts.moc"
