/*
 * Checks what object windows get from their base classes: registration with the windows manager
 * and the database, the window limit, the question on closing, remembered geometry, options and
 * keyboard focus. Small window classes count what the base calls, and BoxAnswer answers message
 * boxes without a user. The tests share a registered database, a window state file in a temporary
 * directory, the windows manager and the global options. initTestCase therefore installs the
 * database and the file, cleanup closes the windows a test leaves, and tests that change options
 * hold an OptionsGuard.
 */
#include "OptionsGuard.h"
#include "kito/ui/MessageBoxes.h"
#include "kito/ui/TMessageForm.h"
#include "kito/ui/TkitoLabel.h"
#include "model/Options.h"
#include "model/TjxDatabase.h"
#include "model/TjxRegisteredDatabases.h"
#include "shell/SqlService.h"
#include "RegistryTestSupport.h"
#include "shell/ShellServices.h"
#include "shell/TjxWindowsManager.h"
#include "shell/WindowStateFile.h"
#include "shell/ui/ShellWindowServices.h"
#include "shell/ui/TjxChildWithExplorer.h"
#include "shell/ui/TjxTreeView.h"
#include "support/WidgetSnapshot.h"

#include <QAction>
#include <QCheckBox>
#include <QDialog>
#include <QListWidget>
#include <QVBoxLayout>
#include <QDockWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QComboBox>
#include <QLabel>
#include <QTableView>
#include <QTreeView>
#include <QPushButton>
#include <QScopeGuard>
#include <QToolBar>
#include <QTemporaryDir>
#include <QtTest>

using namespace shell;

namespace {

// A table-editor-like window: counts what the base asks of it.
class TestEditor : public TjxChildWithExplorer {
public:
    // Kind 1 is the one whose windows are titled "Table", which the checks of titles and questions
    // rely on.
    explicit TestEditor(int kind = 1) : m_kind(kind) {}
    int GetWindowKind() const override { return m_kind; }
    int GetPluginObjectKind() const override { return 2; }
    // Counts the attempt and reports whatever the test has set, so a failed save can be played
    // through without a server.
    bool Compile() override { ++compiles; return compileResult; }
    // Marks the description as saved as well as reporting success, so that the base does not find
    // it unsaved afterwards.
    bool SaveDescription() override { ++descriptionSaves; SetDescriptionSaved(true); return true; }
    void Print() override {}
    void LoadDescription() override {}
    // Gives the same names for any kind. DEPT comes first, so choosing index 0 in the object combo
    // box moves away from EMP.
    QStringList ObjectNamesOfKind(int) const override { return {QStringLiteral("DEPT"), QStringLiteral("EMP")}; }
    // Adds a fixed tree after the base has done its part: the object at the top and two folders
    // below it. The order of the folders matters, because GetGroupNode counts them from 0 and
    // tests expect Indices at 1.
    void BuildExplorer() override
    {
        TjxChildWithExplorer::BuildExplorer();
        QTreeWidgetItem* root = AddNode(nullptr, {GetObjectName(), {}, 2, 0});
        QTreeWidgetItem* fields = AddNode(root, {QStringLiteral("Fields"), {}, 13, 0});
        AddNode(fields, {QStringLiteral("ID"), QStringLiteral("INTEGER"), 9, 0});
        AddNode(fields, {QStringLiteral("NAME"), QStringLiteral("VARCHAR(30)"), 9, 0});
        AddNode(fields, {QStringLiteral("NOTE"), QStringLiteral("  "), 9, 0});
        QTreeWidgetItem* indices = AddNode(root, {QStringLiteral("Indices"), {}, 13, 0});
        AddNode(indices, {QStringLiteral("PK_EMP"), QStringLiteral("ID"), 11, 0});
        ObjectExplorer()->expandAll();
        ++builds;
    }
    // The base does the refresh; the counter just shows that choosing another object reached this
    // point.
    void RefreshExplorerNode(QTreeWidgetItem* node) override
    {
        TjxChildWithExplorer::RefreshExplorerNode(node);
        ++refreshes;
    }
    // Makes the modified state settable from a test, which decides whether closing asks a
    // question.
    void markModified(bool modified) { SetModified(modified); }

    int compiles = 0;
    int refreshes = 0;
    int descriptionSaves = 0;
    int builds = 0;
    bool compileResult = true;

private:
    int m_kind;
};

// An object window with a list of columns in it: Return on a column opens the column's
// dialog, unless the columns cannot be changed (a view's follow its query).
class ColumnListWindow : public TjxChildForm {
public:
    // The flag decides whether the edit action is enabled. With false, Return in the list must
    // open nothing.
    ColumnListWindow(const QString& name, bool columnsChange)
    {
        SetObjectName(name);
        columns = new QListWidget(this);
        columns->addItems({QStringLiteral("ID"), QStringLiteral("NAME")});
        columns->setCurrentRow(0);
        setCentralWidget(columns);
        auto* edit = new QAction(QStringLiteral("Edit Column"), columns);
        // Return on the main keys and Enter on the number pad are two different keys in Qt, so
        // both are given.
        edit->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
        // Limits the shortcut to the moment when the list itself has the focus. A dialog opened by
        // Return therefore proves that the key arrived in this list.
        edit->setShortcutContext(Qt::WidgetShortcut);
        edit->setEnabled(columnsChange);
        columns->addAction(edit);
        // The dialog is a child of the window, which frees it. open() returns at once, so a test
        // can go on and find the dialog with openDialogs.
        connect(edit, &QAction::triggered, this, [this] { (new QDialog(this))->open(); });
    }
    QListWidget* columns = nullptr;
};

// A window opened over another one and closed again, with its own Close button.
class UpperWindow : public TjxChildForm {
public:
    UpperWindow()
    {
        SetObjectName(QStringLiteral("Grant Manager"));
        auto* central = new QWidget(this);
        auto* layout = new QVBoxLayout(central);
        layout->addWidget(new QListWidget(central));
        closeButton = new QPushButton(QStringLiteral("Close"), central);
        layout->addWidget(closeButton);
        // The button takes the same way out as the window's own close, so the tests with the
        // button and with the shortcuts can expect the same result.
        connect(closeButton, &QPushButton::clicked, this, &QWidget::close);
        setCentralWidget(central);
    }
    QPushButton* closeButton = nullptr;
};

// Collects the visible dialogs among the top-level widgets. The tests use it to show that a key
// press did not open one somewhere else.
QList<QDialog*> openDialogs()
{
    QList<QDialog*> open;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QDialog*>(window); dialog && dialog->isVisible())
            open << dialog;
    return open;
}

using optionstest::OptionsGuard;

// Answers the next box: which button, and whether the check box gets ticked.
struct BoxAnswer {
    // The object name of the button to click, such as "Yes" or "Cancel". It must be set before a
    // question comes up and must exist in that box.
    QString button;
    bool tick = false;
    // The message texts in the order they came, so the size of the list is also the number of
    // questions asked.
    QStringList asked;
    // Installs a runner that answers a box in place of showing it. The runner keeps a pointer to
    // this object, so the object must stay where it is as long as the runner is installed.
    BoxAnswer()
    {
        kito::setMessageBoxRunner([this](kito::TMessageForm& box) {
            asked << box.findChild<QWidget*>(QStringLiteral("Message"))->property("text").toString();
            // The tick is set before the click, because the click settles the box. A box without a
            // check box ignores the tick.
            if (box.checkBox())
                box.checkBox()->setChecked(tick);
            box.findChild<QPushButton*>(button)->click();
            return box.result();
        });
    }
    // The runner is global; left in place it would point to a destroyed object when the next box
    // comes up.
    ~BoxAnswer() { kito::setMessageBoxRunner({}); }
};

} // namespace

class ChildWindowsTest : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_dir;
    WindowStateFile m_states;
    // Not owned: the list of registered databases owns it, and the pointer is good until
    // cleanupTestCase clears that list.
    model::TjxDatabase* m_database = nullptr;

private slots:
    void initTestCase()
    {
        QVERIFY(m_states.open(m_dir.filePath(QStringLiteral("Orvandale.fms"))));
        // The global pointer refers to a member of this test object, so cleanupTestCase takes it
        // back before the object goes.
        setGlobalWindowStateFile(&m_states);
        auto database = std::make_unique<model::TjxDatabase>();
        database->setId(3);
        // The alias is the last part of the window titles and questions, as in "Table - [EMP] -
        // [Staff]".
        database->settings().alias = QStringLiteral("Staff");
        database->settings().connectionString = QStringLiteral("/data/staff.fdb");
        // Add takes over the ownership and returns a reference to the registered database, whose
        // address is kept for the tests.
        m_database = &RegisteredDatabases().Add(std::move(database));
    }

    void cleanupTestCase()
    {
        setGlobalWindowStateFile(nullptr);
        RegisteredDatabases().Clear();
    }

    // Runs after each test function. A test that leaves a modified window open must clear the
    // modified state first, or CloseAll would bring up the question with no runner left to answer
    // it.
    void cleanup()
    {
        WindowsManager().CloseAll();
        // Closed windows are deleted by a posted event. Sending it here destroys them before the
        // next test starts.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(WindowsManager().Count(), 0);
    }

    void openingAndClosingRegistersWithTheManagerAndDatabase()
    {
        // QPointer turns null when the window is destroyed, which is how the end of the test sees
        // the deletion.
        QPointer<TestEditor> editor = new TestEditor;
        editor->OpenExisting(QStringLiteral("EMP"), m_database);
        QCOMPARE(WindowsManager().Count(), 1);
        QCOMPARE(m_database->WindowCount(), 1);
        QCOMPARE(editor->windowTitle(), QStringLiteral("Table - [EMP] - [Staff]"));
        // Closing takes the window off both lists at once, while the object itself lives on until
        // the deferred deletion is sent below.
        QVERIFY(editor->close());
        QCOMPARE(WindowsManager().Count(), 0);
        QCOMPARE(m_database->WindowCount(), 0);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(editor.isNull());
    }

    void limitClosesTheOldestWindows()
    {
        OptionsGuard guard;
        model::GlobalOptions().RestrictWindowCount = true;
        model::GlobalOptions().MaxOpenWindows = 10;
        QList<QPointer<TestEditor>> editors;
        for (int i = 0; i < 12; ++i) {
            editors << new TestEditor;
            editors.last()->OpenExisting(QStringLiteral("T%1").arg(i), m_database);
        }
        // Opening does not enforce the limit by itself: twelve windows stay open until
        // CloseExcessWindows is called. It then closes two, T0 and T1, the oldest ones.
        QCOMPARE(WindowsManager().Count(), 12);
        CloseExcessWindows();
        QCOMPARE(WindowsManager().Count(), 10);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(editors[0].isNull());
        QVERIFY(editors[1].isNull());
        QVERIFY(!editors[2].isNull());
        model::GlobalOptions().RestrictWindowCount = false;
        CloseExcessWindows();
        QCOMPARE(WindowsManager().Count(), 10);
    }

    // A window that refuses is asked once: its answer is final, and the windows after it stay.
    void limitAsksAWindowThatRefusesOnce()
    {
        OptionsGuard guard;
        model::GlobalOptions().RestrictWindowCount = true;
        model::GlobalOptions().MaxOpenWindows = 1;
        BoxAnswer answer;
        answer.button = QStringLiteral("Cancel");
        auto* stubborn = new TestEditor;
        // Opened first and thus the oldest, so it is the first to be asked. With a limit of 1 two
        // windows would have to go, but its refusal ends the round with all three open.
        stubborn->OpenExisting(QStringLiteral("A"), m_database);
        stubborn->markModified(true);
        (new TestEditor)->OpenExisting(QStringLiteral("B"), m_database);
        (new TestEditor)->OpenExisting(QStringLiteral("C"), m_database);
        CloseExcessWindows();
        QCOMPARE(WindowsManager().Count(), 3);
        QCOMPARE(answer.asked.size(), 1);
        // The refusal is also recorded in the database, which the tests share, so it is reset here
        // before the next test.
        QVERIFY(m_database->refusedClose());
        m_database->resetRefusedClose();
        // Lets cleanup close the window without a question.
        stubborn->markModified(false);
    }

    void windowReopensAtTheGeometryItClosedWith()
    {
        auto* first = new TestEditor;
        first->OpenExisting(QStringLiteral("EMP"), m_database);
        // The left edge is negative, so the test also shows that a window standing partly off the
        // screen comes back exactly there.
        const QRect placed(-4, 130, 520, 410);
        first->setGeometry(placed);
        // Whether the object tree is shown belongs to the remembered state too, and the second
        // window must open with it hidden.
        first->ExplorerWindow()->hide();
        QVERIFY(first->close());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        auto* second = new TestEditor;
        second->OpenExisting(QStringLiteral("EMP"), m_database);
        QCOMPARE(second->geometry(), placed);
        QVERIFY(second->ExplorerWindow()->isHidden());
        // Another object keeps its own state.
        auto* other = new TestEditor;
        // Given a place of its own before opening, so that EMP's geometry could appear here only
        // by taking over the wrong state.
        other->setGeometry(10, 10, 200, 200);
        other->OpenExisting(QStringLiteral("DEPT"), m_database);
        QVERIFY(other->geometry() != placed);
    }

    // The tick turns off later questions, but the answer itself still counts: Yes compiles once,
    // and ConfirmEditorExit is false afterwards.
    void closeQuestionTickKeepsYesMeaning()
    {
        OptionsGuard guard;
        model::GlobalOptions().ConfirmEditorExit = true;
        BoxAnswer answer;
        answer.button = QStringLiteral("Yes");
        answer.tick = true;
        auto* editor = new TestEditor;
        editor->OpenExisting(QStringLiteral("EMP"), m_database);
        editor->markModified(true);
        QVERIFY(editor->close());
        QCOMPARE(answer.asked, QStringList({"Table [EMP] - [Staff] has been changed. Save changes?"}));
        QCOMPARE(editor->compiles, 1);
        QVERIFY(!model::GlobalOptions().ConfirmEditorExit);
    }

    void closeQuestionCancelRefusesDisconnect()
    {
        BoxAnswer answer;
        answer.button = QStringLiteral("Cancel");
        answer.tick = true;
        auto* editor = new TestEditor;
        editor->OpenExisting(QStringLiteral("EMP"), m_database);
        editor->markModified(true);
        // Cancel keeps the window open without compiling, and the database learns of the refusal.
        QVERIFY(!editor->close());
        QVERIFY(m_database->refusedClose());
        QCOMPARE(editor->compiles, 0);
        m_database->resetRefusedClose();
        // Skips the question although the window is still modified, so the number of questions
        // stays at 1.
        editor->CloseSilently = true;
        QVERIFY(editor->close());
        QCOMPARE(answer.asked.size(), 1);
    }

    void failedCompileKeepsTheWindowOpen()
    {
        BoxAnswer answer;
        answer.button = QStringLiteral("Yes");
        auto* editor = new TestEditor;
        editor->OpenExisting(QStringLiteral("EMP"), m_database);
        editor->markModified(true);
        // Yes starts the save, but the save fails. The window must then stay open, as closing it
        // would lose the changes, and this counts as a refusal like Cancel does.
        editor->compileResult = false;
        QVERIFY(!editor->close());
        QVERIFY(m_database->refusedClose());
        m_database->resetRefusedClose();
        editor->markModified(false);
    }

    void findAndCloseObjectWindows()
    {
        auto* editor = new TestEditor;
        editor->OpenExisting(QStringLiteral("Emp"), m_database);
        // Finding ignores case, so EMP finds the window opened as Emp. The kind must match as
        // well: kind 2 gives nothing.
        QCOMPARE(FindObjectWindow(QStringLiteral("EMP"), 1, m_database), editor);
        QCOMPARE(FindObjectWindow(QStringLiteral("EMP"), 2, m_database), nullptr);
        // Closing, unlike finding, compares the name with its case. EMP leaves the window for Emp
        // open, and the exact name below closes it.
        CloseObjectWindows(QStringLiteral("EMP"), 1, m_database);
        QCOMPARE(WindowsManager().Count(), 1);
        editor->markModified(true); // closed without questions all the same
        CloseObjectWindows(QStringLiteral("Emp"), 1, m_database);
        QCOMPARE(WindowsManager().Count(), 0);
    }

    void objectWindowServices()
    {
        OptionsGuard guard;
        QStringList described;
        // Starts with an entry, so that the emptying at the end of the test can be seen.
        QStringList links{QStringLiteral("EMP")};
        registrytest::ExplorerServiceGuard explorer;
        // Catches the descriptions sent to the explorer as text of the form name:lines:kind, with
        // the lines joined by a bar.
        explorer.onSetObjectDescription = [&described](model::TjxDatabase*, const QString& name,
                                                       const QStringList& lines, int kind) {
            described << QStringLiteral("%1:%2:%3").arg(name, lines.join(QLatin1Char('|'))).arg(kind);
        };
        // The SQL layer's highlighter, as a recorder.
        struct Highlighter final : SqlService {
            QStringList& links;
            // Initialised before the constructor body installs this recorder, so it holds the
            // service that was there before. The destructor puts that one back, even when a check
            // fails and leaves the test early.
            SqlService* previous = sqlService();
            explicit Highlighter(QStringList& list) : links(list) { setSqlService(this); }
            ~Highlighter() override { setSqlService(previous); }
            void setHighlighterLinks(const QStringList& names) override { links = names; }
        } highlighter(links);
        auto* editor = new TestEditor;
        editor->OpenExisting(QStringLiteral("EMP"), m_database);

        // Descriptions reach the explorer only while it shows them.
        model::GlobalOptions().ShowObjectDescriptions = false;
        editor->UpdateExplorerDescription({QStringLiteral("staff")});
        QVERIFY(described.isEmpty());
        model::GlobalOptions().ShowObjectDescriptions = true;
        editor->UpdateExplorerDescription({QStringLiteral("staff"), QStringLiteral("table")});
        QCOMPARE(described, QStringList{QStringLiteral("EMP:staff|table:1")});

        // Without an installed SQL reference the help command says so instead of doing nothing.
        QAction* help = editor->objectAction(QStringLiteral("SQLHelpA"));
        QVERIFY(!help->isEnabled());
        QVERIFY(help->toolTip().contains(QStringLiteral("no SQL reference")));
        // The topic becomes the fragment of the address, so it stays apart from the file path,
        // which contains a space here.
        QCOMPARE(TDBDependForm::SQLHelpUrl(QStringLiteral("/doc/SQL Reference.htm"), QStringLiteral("TABLE")).fragment(),
                 QStringLiteral("TABLE"));

        // Choosing another object in the combo box shows it, object tree included.
        editor->ExplorerWindow()->show();
        // Showing the tree may already have refreshed it, so the later check compares with this
        // count and not with zero.
        const int refreshes = editor->refreshes;
        editor->UpdateObjectCombo();
        QCOMPARE(editor->ObjectC()->itemText(0), QStringLiteral("DEPT"));
        // Index 0 is DEPT, while the window shows EMP, so this is a real change of object.
        editor->ObjectCClick(0);
        QCOMPARE(editor->GetObjectName(), QStringLiteral("DEPT"));
        QVERIFY(editor->refreshes > refreshes);

        // Leaving the window drops the highlighter's links when links are switched off.
        model::GlobalOptions().EditorShowHyperlinks = false;
        // Sent by hand, so the handler runs at once and the test does not depend on how the
        // platform activates windows.
        QEvent deactivation(QEvent::ActivationChange);
        QApplication::sendEvent(editor, &deactivation);
        QCOMPARE(links, QStringList());

        // A toolbar whose leading items are all hidden goes.
        QVERIFY(!editor->ChildToolbar()->isHidden());
        editor->objectAction(QStringLiteral("ObjectCompileA"))->setVisible(false);
        editor->UpdateToolbar();
        QVERIFY(editor->ChildToolbar()->isHidden());
    }

    void optionsReachGridsListsAndLabels()
    {
        OptionsGuard guard;
        model::Options& options = model::GlobalOptions();
        // The low byte is red in this order, so 0x0000FF is pure red. In 0x00FFFF below, red and
        // green are both FF and blue is 00, which makes yellow.
        options.GridColor = 0x0000FF; // red, stored as BGR
        options.StripyGrids = true;
        options.BoldLabels = true;
        options.Labels3D = true;
        options.AliveLabels = true;
        options.BevelLabels = false;
        options.LabelLightColor = 0x00FFFF;  // yellow
        options.SystemFontSize = 11;
        QWidget form;
        auto* grid = new QTableView(&form);
        auto* list = new QTreeView(&form);
        auto* label = new kito::TkitoLabel(QStringLiteral("&Name:"), &form);
        auto* plain = new QLabel(QStringLiteral("text"), &form);
        ApplyOptionsToForm(&form, nullptr);
        QCOMPARE(grid->palette().color(QPalette::Base), QColor(Qt::red));
        QCOMPARE(grid->font().pointSize(), 11);
        QVERIFY(list->alternatingRowColors());
        QVERIFY(label->font().bold());
        QVERIFY(label->FontActive().bold());
        QCOMPARE(label->Height3D(), 2);
        QVERIFY(label->Alive());
        QVERIFY(!label->Bevel());
        QCOMPARE(label->LightColor(), QColor(Qt::yellow));
        // A plain QLabel keeps its font: the label options apply to TkitoLabel.
        QVERIFY(!plain->font().bold());
        // Applies the options a second time to the same form, to show that switching stripes off
        // also reaches a list that already has them.
        options.StripyGrids = false;
        ApplyOptionsToForm(&form, nullptr);
        QVERIFY(!list->alternatingRowColors());
    }

    void objectTreeIsBuiltOnlyWhenShown()
    {
        OptionsGuard guard;
        model::GlobalOptions().AutoShowObjectExplorer = false;
        auto* editor = new TestEditor;
        editor->OpenExisting(QStringLiteral("NEWTAB"), m_database);
        // With automatic showing off, opening must not spend time on the tree. It is built once,
        // when its window is first shown.
        QCOMPARE(editor->builds, 0);
        editor->ExplorerWindow()->show();
        QCOMPARE(editor->builds, 1);
        QCOMPARE(editor->GetGroupNode(1)->text(0), QStringLiteral("Indices"));
        // The tree has two groups, at 0 and 1, so an index beyond them gives a null pointer and
        // not a node.
        QCOMPARE(editor->GetGroupNode(5), nullptr);
    }

    // The three ways to close arrive differently, as a mouse click or as a shortcut, but must all
    // hand the focus back alike.
    void closingAWindowHandsTheKeysToTheWindowUsedBefore_data()
    {
        QTest::addColumn<QString>("closedBy");
        QTest::newRow("Close button") << QStringLiteral("button");
        QTest::newRow("Ctrl+F4") << QStringLiteral("Ctrl+F4");
        QTest::newRow("Alt+F3") << QStringLiteral("Alt+F3");
    }

    void closingAWindowHandsTheKeysToTheWindowUsedBefore()
    {
        QFETCH(QString, closedBy);
        // The view's window is older in the list than the table's; the user works in the view's
        // column list and opens a window over it from there.
        auto* view = new ColumnListWindow(QStringLiteral("V1"), false);
        view->show();
        // The table window is shown after the view's, so a choice by order of opening would
        // wrongly give it the keys. Its columns can be edited, so a Return that strays there would
        // open a dialog and be noticed.
        auto* table = new ColumnListWindow(QStringLiteral("T1"), true);
        table->show();
        table->columns->setFocus();
        view->activateWindow();
        // The window system activates windows asynchronously. The focus is set after the window is
        // active, so that the activation cannot move it again.
        QTRY_VERIFY(view->isActiveWindow());
        view->columns->setFocus();
        auto* upper = new UpperWindow;
        upper->show();
        upper->closeButton->setFocus();
        QTRY_VERIFY(upper->isActiveWindow());

        if (closedBy == QLatin1String("button"))
            QTest::mouseClick(upper->closeButton, Qt::LeftButton);
        else
            QTest::keySequence(upper->closeButton, QKeySequence(closedBy));
        // Waits until the window is hidden before asking which window is active, because the
        // handover follows the closing.
        QTRY_VERIFY(upper->isHidden());

        QTRY_COMPARE(QApplication::activeWindow(), view);
        QCOMPARE(QApplication::focusWidget(), view->columns);
        // Letters and Return are typed as a user would go on typing. In the view's list they must
        // neither open a dialog nor move the focus.
        for (const Qt::Key key : {Qt::Key_X, Qt::Key_N, Qt::Key_Return})
            QTest::keyClick(QApplication::focusWidget(), key);
        QCOMPARE(openDialogs(), QList<QDialog*>());
        QCOMPARE(QApplication::focusWidget(), view->columns);
    }

    void anObjectWindowOpensWithTheKeyboardInItsContent()
    {
        auto* editor = new TestEditor;
        auto* columns = new QListWidget(editor);
        columns->addItems({QStringLiteral("ID"), QStringLiteral("NAME")});
        // Set before opening, because opening is the moment when the focus goes to the content.
        editor->setCentralWidget(columns);
        editor->OpenExisting(QStringLiteral("EMP"), m_database);
        QTRY_VERIFY(editor->isActiveWindow());
        QCOMPARE(QApplication::focusWidget(), columns);
        // A letter typed at once searches the list; it does not turn the window to another object.
        for (const Qt::Key key : {Qt::Key_D, Qt::Key_Return})
            QTest::keyClick(QApplication::focusWidget(), key);
        QCOMPARE(editor->GetObjectName(), QStringLiteral("EMP"));
        QCOMPARE(openDialogs(), QList<QDialog*>());
    }

    void snapshotOfWindowWithMessagesAndObjectTree()
    {
        auto* editor = new TestEditor;
        editor->resize(760, 480);
        editor->setCentralWidget(new QPlainTextEdit(QStringLiteral("CREATE TABLE EMPLOYEE (\n  ID INTEGER NOT NULL,\n"
                                                                   "  NAME VARCHAR(30)\n);"), editor));
        editor->OpenExisting(QStringLiteral("EMPLOYEE"), m_database);
        editor->ErrorM()->setPlainText(QStringLiteral("Compiling table EMPLOYEE...\nalter table EMPLOYEE add NOTE "
                                                      "VARCHAR(80)\nDone."));
        QVERIFY(editor->ExplorerWindow()->isVisible());
        QVERIFY(editor->ErrorWindow()->isVisible());
        // What the picture shows: the object tree with its groups, the messages, and the text,
        // each in its own part of the window.
        QCOMPARE(editor->GetGroupNode(1)->text(0), QStringLiteral("Indices"));
        QVERIFY(editor->ErrorM()->toPlainText().endsWith(QStringLiteral("Done.")));
        const QRect tree = editor->ExplorerWindow()->geometry();
        const QRect messages = editor->ErrorWindow()->geometry();
        const QRect text = editor->centralWidget()->geometry();
        QVERIFY(!tree.isEmpty() && !messages.isEmpty() && !text.isEmpty());
        // The three rectangles are all relative to the same window, so comparing them directly
        // shows whether the parts overlap.
        QVERIFY(!tree.intersects(messages) && !tree.intersects(text) && !messages.intersects(text));
        const QString path = testsupport::saveWidgetPng(editor, QStringLiteral("child_window_messages_tree"));
        QVERIFY(!path.isEmpty());
        // Prints the path, so the picture can be found from the test output.
        qInfo().noquote() << "snapshot:" << path;
    }
};

// Unlike the tests without windows, this one needs a full QApplication, which QTEST_MAIN creates.
QTEST_MAIN(ChildWindowsTest)
#include "tst_childwindows.moc"
