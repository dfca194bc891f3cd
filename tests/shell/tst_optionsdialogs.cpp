/*
 * Exercises the shell's option, template, new-object and external-tool dialogs, plus the list
 * frames they are built from, without a person at the screen. Message boxes and modal dialogs are
 * diverted to callbacks through two scoped helpers, so a test scripts the answers and then checks
 * widgets, stored options or files. Tests that change the global options hold an OptionsGuard
 * while they do so. One Firebird fixture file is made at the start, and the first test that needs
 * a live connection opens it; later tests share that connection, which is closed at the very end.
 */
#include "OptionsGuard.h"
#include "kito/ui/DialogRunner.h"
#include "kito/ui/MessageBoxes.h"
#include "kito/ui/TMessageForm.h"
#include "kito/ui/TkitoBitBtn.h"
#include "kito/ui/TkitoCheckBox.h"
#include "kito/ui/TkitoEdit.h"
#include "kito/ui/TkitoFontComboBox.h"
#include "kito/ui/TkitoFilenameEdit.h"
#include "kito/ui/TkitoGroupButton.h"
#include "kito/ui/TkitoMultiLineEdit.h"
#include "kito/ui/TkitoRadioGroup.h"
#include "kito/ui/TkitoSpinEdit.h"
#include "model/MemoryPasswordStore.h"
#include "model/Options.h"
#include "model/TjxDatabase.h"
#include "model/TjxRegisteredDatabases.h"
#include "shell/ManagedWindow.h"
#include "shell/ShellServices.h"
#include "shell/TjxWindowsManager.h"
#include "shell/CommandRegistry.h"
#include "shell/ObjectEditorRegistry.h"
#include "shell/ProgramSteps.h"
#include "shell/ui/ExternalToolsMenu.h"
#include "shell/ui/HelpCommands.h"
#include "shell/ui/HelpContexts.h"
#include "shell/ui/OptionsCommands.h"
#include "shell/ui/ShellWindowServices.h"
#include "shell/ui/TFieldsAddFrame.h"
#include "shell/ui/TNewObjectForm.h"
#include "shell/ui/TSelectObjectFrame.h"
#include "shell/ui/TOkCancelFrame.h"
#include "shell/ui/TOptionsForm.h"
#include "shell/ui/TSingleListFrame.h"
#include "shell/ui/TTemplates.h"
#include "shell/ui/TfmExternalTools.h"
#include "shell/ui/TjxDualList.h"
#include "shell/ui/TjxTreeView.h"
#include "support/ConnectedDatabase.h"
#include "support/TempDatabase.h"
#include "support/WidgetSnapshot.h"

#include <QComboBox>
#include <QFile>
#include <QKeySequenceEdit>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QTemporaryDir>
#include <QToolButton>
#include <QStackedWidget>
#include <QFontInfo>
#include <QtTest>

using namespace shell;

namespace {

using optionstest::OptionsGuard;

// Answers every message box with OK (or through `answer`) and keeps their texts.
class BoxAnswers {
public:
    // An empty function is a valid argument: it is tested for each box and then stands for a plain
    // OK.
    explicit BoxAnswers(std::function<int(kito::TMessageForm&)> answer = {}) : m_answer(std::move(answer))
    {
        // The callback captures `this`, so the object has to stay where it is for as long as the
        // runner is installed. The runner that was active before is kept for the destructor.
        m_previous = kito::setMessageBoxRunner([this](kito::TMessageForm& box) {
            QStringList texts;
            for (const QLabel* label : box.findChildren<QLabel*>())
                texts << label->text();
            // The text is recorded before the answer is worked out, so the count in `seen`
            // includes a box that the answer function then cancels.
            seen << texts.join(QLatin1Char(' '));
            return m_answer ? m_answer(box) : kito::ModalResult::OK;
        });
    }
    // Puts back whatever runner was active at construction. Nested instances must therefore end in
    // reverse order, which scoped locals do by themselves.
    ~BoxAnswers() { kito::setMessageBoxRunner(m_previous); }
    QStringList seen;

private:
    std::function<int(kito::TMessageForm&)> m_answer;
    kito::MessageBoxRunner m_previous;
};

// Runs each modal dialog through `run` instead of a person.
class DialogAnswers {
public:
    // The number returned by `run` is the dialog's outcome as far as the caller is concerned. A
    // callback that wants the dialog's own checks to count calls accept() itself and returns
    // result(), instead of returning Accepted outright.
    explicit DialogAnswers(std::function<int(QDialog&)> run) { m_previous = kito::setDialogRunner(std::move(run)); }
    ~DialogAnswers() { kito::setDialogRunner(m_previous); }

private:
    kito::DialogRunner m_previous;
};

class FakeWindow : public ManagedWindow {
public:
    bool closeWindow() override
    {
        closed = true;
        // Leaves the manager's list on closing, as the manager would otherwise keep a pointer to
        // an object living on a test's stack.
        WindowsManager().Remove(this);
        return true;
    }
    void bringToFront() override {}
    void showMinimized() override {}
    void moveTo(const QPoint&) override {}
    void setWindowGeometry(const QRect&) override {}
    bool closed = false;
};

// Captions from top to bottom, so comparing the result checks the order as well as the content.
QStringList texts(const QListWidget* list)
{
    QStringList result;
    for (int row = 0; row < list->count(); ++row)
        result << list->item(row)->text();
    return result;
}

// Titles in list order, which lets a test check the sequence of tools without comparing their
// other fields.
QStringList titles(const QList<TExternalToolInfo>& tools)
{
    QStringList result;
    for (const TExternalToolInfo& tool : tools)
        result << tool.title;
    return result;
}

// The tests rely on this layout: exactly two tables, T and U, no exceptions, and the columns of T
// in the order ID, NAME, PRICE. Adding an object here changes the lists expected by the duplicate
// page and the field picker.
constexpr char Schema[] = "CREATE TABLE T (ID INTEGER NOT NULL, NAME VARCHAR(20), PRICE NUMERIC(9,2));\n"
                          "CREATE TABLE U (X INTEGER);\n";

} // namespace

// Qt Test runs the private slots in the order of declaration, with initTestCase first and
// cleanupTestCase last. A slot whose name ends in _data supplies the rows for the slot of the same
// name, which then runs once per row.
class TestOptionsDialogs : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();

    void commandsRegistered();
    void optionsOpenOnGivenPage();
    void helpShowsThePageShown_data();
    void helpShowsThePageShown();
    void readCommittedFillsThreeLinesAndLeavingFilters();
    void abortUntickedDisablesRollback();
    void monitorChangesLeaveTransactionsUntouched();
    void lowerWindowLimitClosesOldest();
    void badFontSizeStoresNothing();
    void unreadableCountStoresNothing_data();
    void unreadableCountStoresNothing();
    void fontPageShowsTheFaceTheWindowsUse();

    void templatesStoreDefaultsForEmptyNames();
    void templatesGroupNodeShowsEmpty();

    void newObjectWithoutDatabaseOpensNothing();
    void newPageRowsAskForTheirKind_data();
    void newPageRowsAskForTheirKind();
    void duplicateIntoExistingNameAsksAgain();
    void duplicatePageListsDatabaseObjects();
    void duplicateInDialectOneOffersNamesItCanWrite();

    void toolsFileFillsSubmenuInOrder();
    void cancelLeavesSubmenu();
    void renamedToolSavedUnderNewSection();
    void takenOrBadTitleRefused();
    void missingProgramReportedAndTrueStarts();
    void hotKeys_data();
    void hotKeys();
    void singleListMovesEntryWithItsIcon();

    void dualListButtonsMoveKeepingOrder();
    void dualListKeysAndButtonPlaces();
    void fieldPickerListsColumnsOnce();

private:
    QTemporaryDir m_home;
    // Created in initTestCase and not in a constructor, so that a failure can be reported as a
    // test result with its error text.
    std::unique_ptr<testsupport::TempDatabase> m_file;
    model::MemoryPasswordStore m_passwords;
    // Not owned: the object belongs to the registry inside duplicatePageListsDatabaseObjects,
    // which sets this pointer. It stays null until that function has run.
    model::TjxDatabase* m_database = nullptr;
};

void TestOptionsDialogs::initTestCase()
{
    qputenv("ORVANDALE_HOME", m_home.path().toUtf8());
    m_file = std::make_unique<testsupport::TempDatabase>(QString::fromUtf8(Schema));
    // A failure inside initTestCase makes Qt Test skip the test functions, so none of them has to
    // check the fixture file again.
    QVERIFY2(m_file->isValid(), qPrintable(m_file->errorText()));
}

void TestOptionsDialogs::cleanupTestCase()
{
    // The pointer is null when only tests without a database were selected on the command line.
    // Disconnecting here comes before m_file is destroyed along with the test object, so the file
    // is not removed under an open connection.
    if (m_database && m_database->IsConnected())
        m_database->Disconnect(true);
}

void TestOptionsDialogs::commandsRegistered()
{
    ProgramSteps steps;
    // A registration left from elsewhere would make the later check that DuplObjectA is
    // unavailable fail.
    objectEditors().unregisterDialog(ObjectDialog::Duplicate);
    installOptionsCommands(steps);
    for (const char* name : {"EnvOptA", "NewObjectA", "TemplatesA", "ExtToolsA", "PlugOptA"})
        QVERIFY2(commandRegistry().isAvailable(QLatin1String(name)), name);
    // Without a main window there is no submenu to edit.
    QVERIFY(!commandRegistry().canRun(QStringLiteral("ExtToolsA")));
    // Being available and being able to run are separate questions: PlugOptA passed the
    // availability check in the loop above and still cannot run at this point.
    QVERIFY(!commandRegistry().canRun(QStringLiteral("PlugOptA")));
    // The whole list is compared, so both the order of the two steps and the absence of others in
    // this stage are checked.
    QCOMPARE(steps.names(ProgramStage::LoadExtensions), QStringList({"loadExternalTools", "loadPlugins"}));
    // Duplicating waits for the editors' duplication dialog.
    QVERIFY(!commandRegistry().isAvailable(QStringLiteral("DuplObjectA")));
    // The stub is not called here; its presence is enough. Availability follows the registry at
    // the time of asking, as it turns on and off again without installing the commands a second
    // time.
    objectEditors().registerDialog(ObjectDialog::Duplicate, [](const ObjectDialogRequest&) { return false; });
    QVERIFY(commandRegistry().isAvailable(QStringLiteral("DuplObjectA")));
    objectEditors().unregisterDialog(ObjectDialog::Duplicate);
    QVERIFY(!commandRegistry().isAvailable(QStringLiteral("DuplObjectA")));
}

void TestOptionsDialogs::optionsOpenOnGivenPage()
{
    OptionsGuard guard;
    TOptionsForm dialog;
    // The page is chosen before the dialog is shown, because showing it must not fall back to the
    // page of the first tree node.
    dialog.SetActivePage(5);
    dialog.show();
    QCOMPARE(dialog.ActivePage(), 5);
    // The tree highlights its first node, the page stays.
    QCOMPARE(dialog.OptionsTV()->currentItem(), dialog.OptionsTV()->topLevelItem(0));
    // Choosing a node shows its page; "Table" sits under "Tools" and shows page 12.
    QTreeWidgetItem* tools = dialog.OptionsTV()->topLevelItem(2);
    QCOMPARE(tools->text(0), QStringLiteral("Tools"));
    // "Table" is expected to be the last child of "Tools", so a node appended after it would break
    // this lookup.
    QTreeWidgetItem* table = tools->child(tools->childCount() - 1);
    QCOMPARE(table->text(0), QStringLiteral("Table"));
    dialog.OptionsTVNodeSelect(table);
    QCOMPARE(dialog.ActivePage(), 12);
    dialog.reject();
}

void TestOptionsDialogs::readCommittedFillsThreeLinesAndLeavingFilters()
{
    OptionsGuard guard;
    // Starts from kind 0 and a two-line text, so the three lines and the kind 1 found later can
    // only come from the click on the second button.
    model::GlobalOptions().DataTransactionKind = 0;
    model::GlobalOptions().DataTPB = QStringLiteral("isc_tpb_concurrency\r\nisc_tpb_nowait");
    TOptionsForm dialog;
    dialog.SetActivePage(10);
    dialog.show();
    // A real click is sent so that the group's own click handling runs. It lands six pixels from
    // the left edge at half height, where QTest would otherwise use the widget's centre.
    QTest::mouseClick(dialog.rgDataTransactions->Button(1), Qt::LeftButton, {},
                      QPoint(6, dialog.rgDataTransactions->Button(1)->height() / 2));
    QCOMPARE(dialog.rgDataTransactions->Button(1)->text(), QStringLiteral("Read Commited"));
    QCOMPARE(dialog.DataTBPM->toPlainText().split('\n').size(), 3);
    // Five lines go in, two of which must go: isc_tpb_autocommit and the blank one. The remaining
    // three keep their order.
    dialog.DataTBPM->setPlainText("isc_tpb_read_committed\nisc_tpb_autocommit\n\nisc_tpb_wait\nlock_timeout=5");
    // Setting the text in code moves no focus, so the handler for leaving the memo is called by
    // hand.
    dialog.TPBMemoExit(dialog.DataTBPM);
    QCOMPARE(dialog.DataTBPM->toPlainText(), QStringLiteral("isc_tpb_read_committed\nisc_tpb_wait\nlock_timeout=5"));
    // Lines typed and never left are filtered at OK too.
    dialog.MetaTBPM->setPlainText("isc_tpb_verb_time\nisc_tpb_concurrency");
    dialog.accept();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // The memos separate lines with a line feed, while the options store a carriage return and
    // line feed. The comparison therefore covers the conversion as well as the filtering.
    QCOMPARE(model::GlobalOptions().DataTPB, QStringLiteral("isc_tpb_read_committed\r\nisc_tpb_wait\r\nlock_timeout=5"));
    QCOMPARE(model::GlobalOptions().MetadataTPB, QStringLiteral("isc_tpb_concurrency"));
    QCOMPARE(model::GlobalOptions().DataTransactionKind, 1);
}

void TestOptionsDialogs::abortUntickedDisablesRollback()
{
    OptionsGuard guard;
    // Both options start as true, so finding both false at the end shows that the dialog stored
    // them.
    model::GlobalOptions().AbortScriptOnError = true;
    model::GlobalOptions().RollbackOnAbort = true;
    TOptionsForm dialog;
    dialog.show();
    kito::TkitoCheckBox* abort = dialog.checkBox("AbortOnErrorC");
    kito::TkitoCheckBox* rollback = dialog.checkBox("RollbackOnAbortC");
    QCOMPARE(abort->text(), QStringLiteral("A&bort Script on Error"));
    QVERIFY(rollback->isEnabled());
    QVERIFY(rollback->Checked());
    // Unticking the first box has to clear the second as well as disable it. Otherwise a greyed
    // but ticked box would still be stored as true.
    abort->SetChecked(false);
    QVERIFY(!rollback->isEnabled());
    QVERIFY(!rollback->Checked());
    dialog.accept();
    QVERIFY(!model::GlobalOptions().RollbackOnAbort);
    QVERIFY(!model::GlobalOptions().AbortScriptOnError);
}

void TestOptionsDialogs::monitorChangesLeaveTransactionsUntouched()
{
    OptionsGuard guard;
    // Stored texts the dialog would filter stay as they are while their memos are not edited.
    model::GlobalOptions().DataTPB = QStringLiteral("isc_tpb_concurrency\r\nisc_tpb_autocommit");
    // The blank line in the middle is what a filter would remove, as is the autocommit line in the
    // data text. Both texts are later compared in full, line ends included.
    model::GlobalOptions().MetadataTPB = QStringLiteral("isc_tpb_read_committed\r\n\r\nisc_tpb_rec_version");
    model::GlobalOptions().DataTransactionKind = 3;
    // The present value is read and inverted, so the test makes a real change whatever the default
    // is.
    const bool connect = model::GlobalOptions().MonitorConnect;
    TOptionsForm dialog;
    dialog.SetActivePage(5);
    dialog.show();
    dialog.checkBox("SMConnectC")->SetChecked(!connect);
    dialog.accept();
    QCOMPARE(model::GlobalOptions().MonitorConnect, !connect);
    QCOMPARE(model::GlobalOptions().DataTPB, QStringLiteral("isc_tpb_concurrency\r\nisc_tpb_autocommit"));
    QCOMPARE(model::GlobalOptions().MetadataTPB, QStringLiteral("isc_tpb_read_committed\r\n\r\nisc_tpb_rec_version"));
    QCOMPARE(model::GlobalOptions().DataTransactionKind, 3);
}

void TestOptionsDialogs::helpShowsThePageShown_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("topic");
    // Pairs of page and help topic for pages 0 to 12. Several pages share a topic: 2 to 7 and 12
    // lead to 260, and 1 and 11 lead to 860. A new page needs a pair here to be covered.
    const std::pair<int, int> pages[] = {{0, 250}, {1, 860}, {2, 260}, {3, 260}, {4, 260}, {5, 260}, {6, 260},
                                         {7, 260}, {8, 240}, {9, 230}, {10, 270}, {11, 860}, {12, 260}};
    for (const auto& [page, topic] : pages)
        QTest::addRow("page %d", page) << page << topic;
}

// F1 on a page of Environment Options opens that page's topic, whether the focus is in the tree
// or on the page; a page without a topic of its own is told by the dialog's.
void TestOptionsDialogs::helpShowsThePageShown()
{
    // ORV_SOURCE_DIR has to name the source tree when this runs, because the last check looks for
    // the topic's HTML file below it. An unset variable gives an empty prefix and a path starting
    // at /app/help.
    QFETCH(int, page);
    QFETCH(int, topic);
    TOptionsForm dialog;
    dialog.show();
    dialog.SetActivePage(page);
    // The tree lies outside the pages, so its topic must follow the current page instead of being
    // fixed to the tree.
    QCOMPARE(NearestHelpContext(dialog.OptionsTV()), topic);
    // Goes through every widget nested in the page, at whatever depth, because a single control
    // with a different topic of its own would open the wrong help.
    for (QWidget* control : dialog.findChild<QStackedWidget*>()->widget(page)->findChildren<QWidget*>())
        QCOMPARE(NearestHelpContext(control), topic);
    // The manual has that page.
    QVERIFY(QFile::exists(qEnvironmentVariable("ORV_SOURCE_DIR") + QStringLiteral("/app/help/%1.html").arg(topic)));
}

void TestOptionsDialogs::lowerWindowLimitClosesOldest()
{
    OptionsGuard guard;
    // With the restriction off and a limit of 10, activating three windows closes none of them.
    // Any closing seen later comes from accepting the dialog.
    model::GlobalOptions().RestrictWindowCount = false;
    model::GlobalOptions().MaxOpenWindows = 10;
    FakeWindow first, second, third;
    // The order of activation sets the age of the windows: `first` is the oldest and `third` the
    // newest.
    for (FakeWindow* window : {&first, &second, &third})
        WindowsManager().Activate(window);
    TOptionsForm dialog;
    dialog.show();
    // The number can be edited only while the restriction is ticked, which is why the box is
    // ticked before the value is set.
    QVERIFY(!dialog.OpenNumberE->isEnabled());
    dialog.checkBox("WinResctrictC")->SetChecked(true);
    QVERIFY(dialog.OpenNumberE->isEnabled());
    // With three windows open and a limit of 1, two have to go. The oldest two are closed and the
    // last one activated stays.
    dialog.OpenNumberE->SetAsInteger(1);
    dialog.accept();
    QVERIFY(first.closed);
    QVERIFY(second.closed);
    QVERIFY(!third.closed);
    QCOMPARE(model::GlobalOptions().MaxOpenWindows, 1);
    // The first two left the manager in closeWindow. The third is still listed and has to be taken
    // out before it goes out of scope.
    WindowsManager().Remove(&third);
}

void TestOptionsDialogs::badFontSizeStoresNothing()
{
    OptionsGuard guard;
    BoxAnswers boxes;
    // A full copy, not a reference, so it keeps the earlier values while the dialog works on the
    // global ones.
    const model::Options before = model::GlobalOptions();
    TOptionsForm dialog;
    dialog.SetActivePage(10);
    dialog.show();
    QTest::mouseClick(dialog.rgDataTransactions->Button(0), Qt::LeftButton, {},
                      QPoint(6, dialog.rgDataTransactions->Button(0)->height() / 2));
    QCOMPARE(dialog.DataTBPM->toPlainText(), QStringLiteral("isc_tpb_concurrency\nisc_tpb_nowait"));
    // Together with the click on the transaction page, this leaves valid changes pending on other
    // pages. They show that one bad field holds back all of them, and not just the font.
    dialog.checkBox("ExitC")->SetChecked(!before.ConfirmProgramExit);
    // The size is stored as a whole number, so 10.5 is refused with a message instead of being
    // rounded.
    dialog.FontSizeC->setCurrentText("10.5");
    dialog.accept();
    QCOMPARE(boxes.seen.size(), 1);
    QVERIFY2(boxes.seen.first().contains("10.5"), qPrintable(boxes.seen.first()));
    QVERIFY(dialog.isVisible());
    // The dialog was on page 10 and turns to page 9, where the faulty size is, so the user sees
    // what to correct.
    QCOMPARE(dialog.ActivePage(), 9);
    // A reference to the live options, set against the copy made at the start.
    const model::Options& after = model::GlobalOptions();
    QCOMPARE(after.DataTPB, before.DataTPB);
    QCOMPARE(after.DataTransactionKind, before.DataTransactionKind);
    QCOMPARE(after.SystemFontName, before.SystemFontName);
    QCOMPARE(after.SystemFontSize, before.SystemFontSize);
    QCOMPARE(after.ConfirmProgramExit, before.ConfirmProgramExit);
    // The same dialog is corrected and accepted again. The pending change to the exit confirmation
    // must have survived the refusal, as it is stored now along with the size.
    dialog.FontSizeC->setCurrentText("12");
    dialog.accept();
    QCOMPARE(model::GlobalOptions().SystemFontSize, 12);
    QCOMPARE(model::GlobalOptions().ConfirmProgramExit, !before.ConfirmProgramExit);
}

// A count the box cannot read is refused on its own page, with the text kept and named; nothing
// is stored, least of all a 0 in its place.
void TestOptionsDialogs::unreadableCountStoresNothing_data()
{
    // `box` is the object name of the spin edit and `text` is what gets typed into it. The rows
    // cover a number too large for 64 bits, a sign without digits, no text, and a readable number
    // above the allowed maximum, which must be refused and not clamped.
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("text");
    QTest::newRow("window count, twenty nines") << "OpenNumberE" << "99999999999999999999";
    QTest::newRow("recent windows, sign alone") << "RecentE" << "-";
    QTest::newRow("string width, empty") << "seStrFldWidth" << "";
    QTest::newRow("string width, beyond the limit") << "seStrFldWidth" << "10000";
}

void TestOptionsDialogs::unreadableCountStoresNothing()
{
    QFETCH(QString, box);
    QFETCH(QString, text);
    OptionsGuard guard;
    BoxAnswers boxes;
    // The window count is disabled while the restriction is off, so it is switched on for the row
    // that types into OpenNumberE. This comes before the copy is taken, which then already
    // contains it.
    model::GlobalOptions().RestrictWindowCount = true;
    const model::Options before = model::GlobalOptions();
    TOptionsForm dialog;
    dialog.show();
    auto* spin = dialog.findChild<kito::TkitoSpinEdit*>(box);
    QVERIFY(spin);
    // A valid change next to the bad one, to show that nothing at all is stored.
    dialog.checkBox("ExitC")->SetChecked(!before.ConfirmProgramExit);
    // Writes to the inner line edit instead of setting a value, as a number setter could not carry
    // text such as "-" or an empty string.
    spin->Edit()->setText(text);
    dialog.accept();
    QCOMPARE(boxes.seen.size(), 1);
    // An empty text would be contained in any message, so for that row the message must show a
    // pair of quotes instead.
    QVERIFY2(boxes.seen.first().contains(text.isEmpty() ? QStringLiteral("\"\"") : text), qPrintable(boxes.seen.first()));
    QVERIFY(dialog.isVisible());
    QCOMPARE(spin->Edit()->text(), text);
    const auto* pages = dialog.findChild<QStackedWidget*>();
    // The dialog was opened without choosing a page, so it must have turned by itself to the page
    // that holds the refused field.
    QVERIFY(pages && pages->currentWidget()->isAncestorOf(spin));
    const model::Options& after = model::GlobalOptions();
    QCOMPARE(after.MaxOpenWindows, before.MaxOpenWindows);
    QCOMPARE(after.RecentWindowsCount, before.RecentWindowsCount);
    QCOMPARE(after.StringFieldWidth, before.StringFieldWidth);
    QCOMPARE(after.ConfirmProgramExit, before.ConfirmProgramExit);
}

void TestOptionsDialogs::fontPageShowsTheFaceTheWindowsUse()
{
    OptionsGuard guard;
    // The default name of the options is not an installed font here.
    model::GlobalOptions().SystemFontName = QStringLiteral("Ms Sans Serif");
    model::GlobalOptions().SystemFontSize = 14;
    QWidget window;
    // Applies the options to a plain widget, which gives the face that real windows end up with to
    // compare against.
    ApplyOptionsToForm(&window, nullptr);
    // QFontInfo reports the font that was actually matched, while QFont::family() would merely
    // repeat the requested name.
    const QString used = QFontInfo(window.font()).family();
    TOptionsForm dialog;
    dialog.SetActivePage(9);
    dialog.show();
    // The combo box shows the substitute face and not the stored name. This makes it possible for
    // an untouched combo box to overwrite the stored name on OK, which the end of the test rules
    // out.
    QCOMPARE(dialog.FontsC->FontName(), used);
    const auto* sample = dialog.findChild<QLabel*>(QStringLiteral("FontSampleP"));
    QCOMPARE(QFontInfo(sample->font()).family(), used);
    QCOMPARE(sample->font().pointSize(), 14);
    // Confirming without choosing another face keeps the stored name.
    dialog.accept();
    QCOMPARE(model::GlobalOptions().SystemFontName, QStringLiteral("Ms Sans Serif"));
}

void TestOptionsDialogs::templatesStoreDefaultsForEmptyNames()
{
    OptionsGuard guard;
    // Both names start out filled, so the results further down come from clearing the fields and
    // not from options that were empty already.
    model::GlobalOptions().IndexName = QStringLiteral("I_[TableName]");
    model::GlobalOptions().AutoIncProcedureName = QStringLiteral("P_[TableName]");
    TTemplates dialog;
    QString shownIndexName;
    // Runs in place of the modal loop, after Execute has filled the fields. The index name is read
    // before it is cleared, which proves that the stored value reached the field.
    DialogAnswers answers([&shownIndexName](QDialog& shown) {
        auto& templates = static_cast<TTemplates&>(shown);
        shownIndexName = qobject_cast<QLineEdit*>(templates.field("NewIndexE"))->text();
        qobject_cast<QLineEdit*>(templates.field("NewIndexE"))->clear();
        qobject_cast<QLineEdit*>(templates.field("AutoIncProcNameE"))->clear();
        qobject_cast<QPlainTextEdit*>(templates.field("ViewM"))->setPlainText("CREATE VIEW V\nAS SELECT 1");
        return int(QDialog::Accepted);
    });
    QVERIFY(dialog.Execute());
    QCOMPARE(shownIndexName, QStringLiteral("I_[TableName]"));
    // The two cleared names are treated differently: the index name falls back to a default
    // pattern, while the procedure name is stored empty.
    QCOMPARE(model::GlobalOptions().IndexName, QStringLiteral("IDX_[TableName]"));
    QCOMPARE(model::GlobalOptions().AutoIncProcedureName, QString());
    // The template text is typed with a bare line feed and stored with a carriage return and line
    // feed, like the transaction texts.
    QCOMPARE(model::GlobalOptions().NewViewText, QStringLiteral("CREATE VIEW V\r\nAS SELECT 1"));
}

void TestOptionsDialogs::templatesGroupNodeShowsEmpty()
{
    TTemplates dialog;
    QTreeWidgetItem* root = dialog.TemplatesTV()->topLevelItem(0);
    QVERIFY(root->isExpanded());
    // Page 20 is the one shown for a node that only groups others. It is checked at the start and
    // again after leaving a real page, so it cannot merely be left over from opening.
    QCOMPARE(dialog.ActivePage(), 20);
    QTreeWidgetItem* triggers = root->child(2);
    QCOMPARE(triggers->text(0), QStringLiteral("Triggers"));
    dialog.TemplatesTVNodeSelect(triggers->child(0));
    QCOMPARE(dialog.ActivePage(), 7);
    dialog.TemplatesTVNodeSelect(triggers);
    QCOMPARE(dialog.ActivePage(), 20);
}

void TestOptionsDialogs::newObjectWithoutDatabaseOpensNothing()
{
    // Without a current database the dialog has nothing to preselect, and the request must come
    // back with its database still null.
    setCurrentDatabaseValue(nullptr);
    int shown = 0;
    // OK is tried only when the database list is empty. If databases are listed, the dialog is
    // cancelled instead, so no object editor is asked for.
    DialogAnswers answers([&shown](QDialog& dialog) {
        ++shown;
        auto& form = static_cast<TNewObjectForm&>(dialog);
        if (form.DatabasesC()->count() != 0)
            return int(QDialog::Rejected);
        // The dialog's own accept() decides, and its result is passed on, so a refusal reaches
        // ShowNewObjectDialog as one.
        form.accept(); // OK on the "New" page with its first item selected
        return form.result();
    });
    NewObjectRequest request;
    QVERIFY(!ShowNewObjectDialog(request));
    QCOMPARE(shown, 1);
    QCOMPARE(request.database, nullptr);
}

void TestOptionsDialogs::newPageRowsAskForTheirKind_data()
{
    // `row` is the position in the list on the "New" page. Reordering that list without changing
    // the matching kinds would open the wrong editor, which is what these rows catch.
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<model::ObjectKind>("kind");
    QTest::newRow("domain") << 0 << "Domain" << model::ObjectKind::Domain;
    QTest::newRow("table") << 1 << "Table" << model::ObjectKind::Table;
    QTest::newRow("view") << 2 << "View" << model::ObjectKind::View;
    QTest::newRow("procedure") << 3 << "Stored Procedure" << model::ObjectKind::Procedure;
    QTest::newRow("trigger") << 4 << "Trigger" << model::ObjectKind::Trigger;
    QTest::newRow("generator") << 5 << "Generator" << model::ObjectKind::Generator;
    QTest::newRow("exception") << 6 << "Exception" << model::ObjectKind::Exception;
    QTest::newRow("UDF") << 7 << "User Defined Function" << model::ObjectKind::ExternalFunction;
}

void TestOptionsDialogs::newPageRowsAskForTheirKind()
{
    QFETCH(int, row);
    TNewObjectForm form;
    // The argument chooses the page: false shows "New" and true shows the duplicate page.
    form.ShowPage(false);
    // Matches the eight data rows; an entry added to the list needs a row of its own.
    QCOMPARE(form.NewL()->count(), 8);
    form.NewL()->setCurrentRow(row);
    QTEST(form.NewL()->currentItem()->text(), "caption");
    // The OK handler is called directly and returns whether the dialog may close. By then the
    // request is filled in and can be read without running the dialog.
    QVERIFY(form.OkCancelFrame1OKClick());
    QVERIFY(!form.request().duplicate);
    QTEST(form.request().kind, "kind");
}

void TestOptionsDialogs::duplicateIntoExistingNameAsksAgain()
{
    TNewObjectForm form;
    // Filled by hand, without a database. "A_new" is already in the list so that the name proposed
    // for a copy of "A" is taken from the outset.
    form.DublL()->addItems({"A", "A_new", "B"});
    form.ShowPage(true);
    form.DublL()->setCurrentRow(0);
    QStringList defaults;
    int queries = 0;
    // Questions and messages both arrive here and are told apart by a child named "Edit", which
    // only the question has. The first question is confirmed unchanged with A_new and refused as
    // taken; the second gets A_copy, which is free.
    BoxAnswers boxes([&](kito::TMessageForm& box) {
        auto* edit = box.findChild<kito::TkitoEdit*>(QStringLiteral("Edit"));
        if (!edit)
            return kito::ModalResult::OK; // the "already exists" message
        defaults << edit->text();
        if (++queries == 2)
            edit->setText("A_copy");
        return kito::ModalResult::OK;
    });
    QVERIFY(form.OkCancelFrame1OKClick());
    // Two entries mean that the question was asked exactly twice, and that the same name was
    // proposed again after the refusal.
    QCOMPARE(defaults, (QStringList{"A_new", "A_new"}));
    QVERIFY2(boxes.seen.join('|').contains(QStringLiteral("Object \"A_new\" already exists!")),
             qPrintable(boxes.seen.join('|')));
    QVERIFY(form.request().duplicate);
    QCOMPARE(form.request().sourceName, QStringLiteral("A"));
    QCOMPARE(form.request().newName, QStringLiteral("A_copy"));
    // A cancelled question keeps the dialog open.
    BoxAnswers cancel([](kito::TMessageForm&) { return kito::ModalResult::Cancel; });
    // The second BoxAnswers lies on top of the first and is destroyed before it, so the runners
    // are restored in the right order.
    QVERIFY(!form.OkCancelFrame1OKClick());
}

void TestOptionsDialogs::duplicatePageListsDatabaseObjects()
{
    // Runs once per process. fieldPickerListsColumnsOnce calls this function as a helper when it
    // needs the connection and this test has not run yet.
    if (!m_database) {
        auto made = std::make_unique<model::TjxDatabase>();
        made->settings().alias = QStringLiteral("Fixture");
        made->settings().connectionString = m_file->path();
        made->settings().userName = QStringLiteral("SYSDBA");
        made->setPassword(QStringLiteral("masterkey"));
        // The plain pointer is taken while `made` still owns the object, because `made` is empty
        // once it has been moved into the registry.
        m_database = made.get();
        // Static, so that the registry and the database in it outlive this call; m_database goes
        // on pointing into it for later tests.
        static model::TjxRegisteredDatabases databases;
        databases.setPasswordStore(&m_passwords);
        made->setId(*databases.NextFreeId());
        databases.Add(std::move(made));
        // The options hold the transaction parameters as one text with carriage return and line
        // feed between them, while Connect takes a list of lines.
        m_database->Connect(model::GlobalOptions().MetadataTPB.split(QStringLiteral("\r\n")));
    }
    QVERIFY(m_database->IsConnected());
    TNewObjectForm form;
    form.SetDatabase(m_database);
    // Type 1 lists the tables of the schema. Type 6, used further down, has no objects there and
    // so gives the empty list.
    form.SetObjectType(1);
    form.ShowPage(true);
    QCOMPARE(texts(form.DublL()), (QStringList{"T", "U"}));
    QVERIFY(form.OkCancelFrame()->OK()->isEnabled());
    form.SetObjectType(6);
    QCOMPARE(form.DublL()->count(), 0);
    // With nothing to duplicate, OK has to be disabled, and it must come back once the list has
    // entries again.
    QVERIFY(!form.OkCancelFrame()->OK()->isEnabled());
    // A click on the picker's type button refills the list and selects its first object.
    form.SelectObjectFrame()->typeButton(1)->click();
    QCOMPARE(texts(form.DublL()), (QStringList{"T", "U"}));
    QCOMPARE(form.SelectObjectFrame()->GetSelectedName(), QStringLiteral("T"));
    QCOMPARE(form.objectType(), 1);
    QVERIFY(form.OkCancelFrame()->OK()->isEnabled());
    form.ShowPage(false);
    QVERIFY(form.OkCancelFrame()->OK()->isEnabled());
}

// Dialect 1 knows no quoted names: the name offered is one it can write, and a typed name it
// cannot write is refused with its reason and asked again, the dialog staying open.
void TestOptionsDialogs::duplicateInDialectOneOffersNamesItCanWrite()
{
    // A separate database created with dialect 1, so the shared connection is left alone.
    testsupport::TempDatabase file(QStringLiteral("CREATE DOMAIN MYDOM AS INTEGER;"), QStringLiteral("UTF8"), 8192, 1);
    QVERIFY2(file.isValid(), qPrintable(file.errorText()));
    const std::unique_ptr<model::TjxDatabase> database = testsupport::ConnectedDatabase(file.path());
    QVERIFY(database->IsConnected());
    TNewObjectForm form;
    form.SetDatabase(database.get());
    form.SetObjectType(0);
    form.ShowPage(true);
    QCOMPARE(form.SelectObjectFrame()->GetSelectedName(), QStringLiteral("MYDOM"));
    QStringList defaults;
    QStringList errors;
    // One answer per question: the blank in the first cannot be written without quotes, while the
    // second is acceptable.
    const QStringList typed{"my dom", "mydom_copy"};
    BoxAnswers boxes([&](kito::TMessageForm& box) {
        auto* edit = box.findChild<kito::TkitoEdit*>(QStringLiteral("Edit"));
        if (!edit) {
            for (QLabel* label : box.findChildren<QLabel*>())
                errors << label->text();
            return kito::ModalResult::OK;
        }
        defaults << edit->text();
        // `defaults` has just grown by one, so its size less one is the index of this answer: 0
        // for the first question, 1 for the second. A third question would get an empty string, as
        // value() returns a default beyond the end.
        edit->setText(typed.value(defaults.size() - 1));
        return kito::ModalResult::OK;
    });
    QVERIFY(form.OkCancelFrame1OKClick());
    // The second question offers the refused text again for correction. After a name that is
    // already taken, by contrast, the other test sees the proposed name once more.
    QCOMPARE(defaults, (QStringList{"MYDOM_NEW", "my dom"}));
    QVERIFY2(errors.join(' ').contains(QStringLiteral("dialect 1")), qPrintable(errors.join('|')));
    // An unquoted name is folded to upper case, so the request carries MYDOM_COPY although
    // mydom_copy was typed.
    QCOMPARE(form.request().newName, QStringLiteral("MYDOM_COPY"));
    database->Disconnect(true);
}

void TestOptionsDialogs::toolsFileFillsSubmenuInOrder()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("orvandale.tls");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The sections are deliberately not in alphabetical order, so sorting them on loading or
    // saving would show up. The second tool has neither a program nor a readable hot key.
    file.write("[B tool]\nProgram File=/bin/sh\nHot Key=Ctrl+Shift+B\nWorking Dir=\nParameters=\n"
               "[A]\nProgram File=\nHot Key=Nonsense+Q\n");
    // Closing flushes the text to disk before it is loaded, and lets the same QFile be reopened
    // for reading later.
    file.close();
    QMenu submenu;
    RebuildExternalToolsMenu(submenu, LoadExternalToolsFile(path).value());
    QCOMPARE(submenu.actions().size(), 2);
    QCOMPARE(submenu.actions().at(0)->text(), QStringLiteral("B tool"));
    QCOMPARE(submenu.actions().at(0)->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_B));
    QVERIFY(submenu.actions().at(0)->isEnabled());
    // A tool without a program is listed but disabled; an unreadable hot key gives none.
    QVERIFY(!submenu.actions().at(1)->isEnabled());
    QVERIFY(submenu.actions().at(1)->shortcut().isEmpty());
    // Saves what the submenu holds and not the list that was loaded, so the tools have to survive
    // the way through the menu actions.
    QVERIFY(SaveExternalToolsFile(path, ExternalToolsOfMenu(submenu)).ok());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray written = file.readAll();
    QVERIFY(written.indexOf("[B tool]") < written.indexOf("[A]"));
    // The line break belongs to the check: the hot key must be written in exactly this form, with
    // nothing after it.
    QVERIFY(written.contains("Hot Key=Ctrl+Shift+B\n"));
}

void TestOptionsDialogs::cancelLeavesSubmenu()
{
    QMenu submenu;
    // The fields follow the order title, working directory, parameters, program, hot key. The
    // other brace lists of tools in these tests depend on it too.
    RebuildExternalToolsMenu(submenu, {{"One", {}, {}, "/bin/true", {}}, {"Two", {}, {}, "/bin/false", {}}});
    // The deletion really takes place in the dialog's list before it is cancelled. The submenu
    // keeps both tools, because it takes over the list only after OK.
    DialogAnswers answers([](QDialog& dialog) {
        auto& tools = static_cast<TfmExternalTools&>(dialog);
        tools.ToolsFm()->ItemsL()->setCurrentRow(0);
        tools.aDeleteToolExecute();
        return int(QDialog::Rejected);
    });
    QVERIFY(!ShowExternalToolsDialog(submenu));
    QCOMPARE(titles(ExternalToolsOfMenu(submenu)), (QStringList{"One", "Two"}));
}

void TestOptionsDialogs::renamedToolSavedUnderNewSection()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("orvandale.tls");
    QMenu submenu;
    RebuildExternalToolsMenu(submenu, {{"Old", "/tmp", "-v", "/bin/true", "Ctrl+K"}});
    QStringList seen;
    // Serves two dialogs, one inside the other. aEditToolExecute opens the edit dialog while the
    // outer call is still running, so this callback is entered a second time and the cast tells
    // which dialog it got.
    DialogAnswers answers([&seen](QDialog& dialog) {
        if (auto* edit = qobject_cast<TfmAddExtTool*>(&dialog)) {
            seen << edit->windowTitle() << edit->ProgramE->text();
            edit->TitleE->setText("New name");
            // Goes through the edit dialog's own title check and returns its verdict, so a refused
            // title would not count as accepted.
            edit->accept();
            return edit->result();
        }
        auto& tools = static_cast<TfmExternalTools&>(dialog);
        tools.ToolsFm()->ItemsL()->setCurrentRow(0);
        tools.aEditToolExecute();
        return int(QDialog::Accepted);
    });
    QVERIFY(ShowExternalToolsDialog(submenu));
    QCOMPARE(seen, (QStringList{"Edit External Tool Info", "/bin/true"}));
    QVERIFY(SaveExternalToolsFile(path, ExternalToolsOfMenu(submenu)).ok());
    const auto tools = LoadExternalToolsFile(path).value();
    // A single title means the old section was replaced and not left beside the new one. The
    // parameters and the hot key must have come along unchanged.
    QCOMPARE(titles(tools), QStringList{"New name"});
    QCOMPARE(tools.first().parameters, QStringLiteral("-v"));
    QCOMPARE(tools.first().hotKey, QStringLiteral("Ctrl+K"));
}

void TestOptionsDialogs::takenOrBadTitleRefused()
{
    BoxAnswers boxes;
    // The second argument lists the titles already in use, which this tool may not take.
    TfmAddExtTool dialog(QStringLiteral("New External Tool"), {"Taken"});
    QVERIFY(!dialog.bOK->isEnabled());
    dialog.ProgramE->setText("/bin/true");
    dialog.TitleE->setText("Taken");
    // The button only reflects that the fields are filled in. That the title is taken is found out
    // in accept(), which keeps the dialog open and shows a message.
    QVERIFY(dialog.bOK->isEnabled());
    dialog.accept();
    // A dialog that was never accepted also has this result, so the count of message boxes next to
    // it is what proves the refusal.
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QCOMPARE(boxes.seen.size(), 1);
    // Titles become section headings such as [B tool] in the tools file, where brackets inside a
    // title would clash with the heading's own.
    dialog.TitleE->setText("Bad [name]");
    dialog.accept();
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QCOMPARE(boxes.seen.size(), 2);
    dialog.TitleE->setText("Fine");
    dialog.accept();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.tool().title, QStringLiteral("Fine"));
}

void TestOptionsDialogs::missingProgramReportedAndTrueStarts()
{
    BoxAnswers boxes;
    QVERIFY(!RunExternalTool({"Ghost", {}, {}, "/no/such/program", {}}));
    QCOMPARE(boxes.seen.size(), 1);
    QVERIFY(boxes.seen.first().contains("/no/such/program"));
    // The program exists this time and the working directory does not, which must be reported in
    // the same way.
    QVERIFY(!RunExternalTool({"Nowhere", "/no/such/folder", {}, "true", {}}));
    QCOMPARE(boxes.seen.size(), 2);
    // The quoted parameter holds a blank. The unchanged count of two boxes afterwards shows that a
    // successful start reports nothing.
    QVERIFY(RunExternalTool({"True", m_home.path(), "--ignored \"two words\"", "true", {}}));
    QCOMPARE(boxes.seen.size(), 2);
}

void TestOptionsDialogs::hotKeys_data()
{
    // `valid` means that parsing yields a key sequence that is not empty. An empty text therefore
    // counts as false, in the same way as an unreadable one.
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::newRow("ctrl shift letter") << "Ctrl+Shift+T" << true;
    QTest::newRow("function key") << "F7" << true;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("unknown key") << "Ctrl+Frobnicate" << false;
    QTest::newRow("garbage") << "+++" << false;
}

void TestOptionsDialogs::hotKeys()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QCOMPARE(!ParseHotKey(text).isEmpty(), valid);
}

void TestOptionsDialogs::singleListMovesEntryWithItsIcon()
{
    TSingleListFrame frame;
    // Each entry gets a colour, a caption and a number that belong together, so it can be seen
    // which of them travel when an entry is moved.
    const QList<QColor> colours{Qt::red, Qt::green, Qt::blue, Qt::yellow};
    for (int i = 0; i < 4; ++i) {
        QPixmap pixmap(8, 8);
        pixmap.fill(colours.at(i));
        // Passing the list to the constructor appends the item and hands it over to the list.
        auto* item = new QListWidgetItem(QIcon(pixmap), QString::number(i + 1), frame.ItemsL());
        item->setData(Qt::UserRole, i + 1);
    }
    // Moves row 0 to row 3 with its image, turning 1, 2, 3, 4 into 2, 3, 4, 1. The stored number
    // and the red icon must arrive with the caption.
    QVERIFY(frame.MoveItem(0, 3, true));
    QCOMPARE(texts(frame.ItemsL()), (QStringList{"2", "3", "4", "1"}));
    QCOMPARE(frame.ItemsL()->item(3)->data(Qt::UserRole).toInt(), 1);
    // The icon is filled with one colour, so a single pixel from its middle identifies it.
    QCOMPARE(frame.ItemsL()->item(3)->icon().pixmap(8, 8).toImage().pixelColor(4, 4), QColor(Qt::red));
    // The moved entry stays current. Being last, it can go up but not down.
    QCOMPARE(frame.ItemsL()->currentRow(), 3);
    QVERIFY(!frame.aMoveItemDown()->isEnabled());
    QVERIFY(frame.aMoveItemUp()->isEnabled());
    // Without travelling images each place keeps its icon.
    QVERIFY(frame.MoveItem(3, 0, false));
    // Before this second move the icons stood as green, blue, yellow, red. Entry 1 returns to the
    // top, but row 0 keeps its green.
    QCOMPARE(frame.ItemsL()->item(0)->icon().pixmap(8, 8).toImage().pixelColor(4, 4), QColor(Qt::green));
    // The action works on the current row, which followed the entry to row 0, so entry 1 changes
    // places with 2.
    frame.aMoveItemDown()->trigger();
    QCOMPARE(texts(frame.ItemsL()), (QStringList{"2", "1", "3", "4"}));
}

void TestOptionsDialogs::dualListButtonsMoveKeepingOrder()
{
    TjxDualList list;
    QStringList added;
    QStringList removed;
    // Each signal carries the caption of the entry moved, so the two lists record the order of the
    // moves as well as their number.
    connect(&list, &TjxDualList::AddItem, this, [&added](const QString& caption) { added << caption; });
    connect(&list, &TjxDualList::RemoveItem, this, [&removed](const QString& caption) { removed << caption; });
    for (const char* caption : {"A", "B", "C", "D"})
        list.AddLeftItem(caption, 9);
    list.button(DualListButton::AddAll)->click();
    QCOMPARE(texts(list.RightList()), (QStringList{"A", "B", "C", "D"}));
    list.button(DualListButton::RemoveAll)->click();
    QCOMPARE(texts(list.LeftList()), (QStringList{"A", "B", "C", "D"}));
    // Moving everything over and back must announce the same captions in the same order both
    // times.
    QCOMPARE(added, removed);
    // B and C added together arrive as B, C.
    list.LeftList()->clearSelection();
    // Selected in reverse, C before B, so a result in the order of selection would show up as C,
    // B.
    list.LeftList()->item(2)->setSelected(true);
    list.LeftList()->item(1)->setSelected(true);
    list.button(DualListButton::AddSelected)->click();
    QCOMPARE(texts(list.RightList()), (QStringList{"B", "C"}));
    // C comes back between A and D.
    list.RightList()->clearSelection();
    list.RightList()->item(1)->setSelected(true);
    list.button(DualListButton::RemoveSelected)->click();
    // C returns to its original place and not to the end, so the list remembers positions across
    // moves.
    QCOMPARE(texts(list.LeftList()), (QStringList{"A", "C", "D"}));
    // An entry arrives selected, which lets it be moved straight back or on.
    QVERIFY(list.LeftList()->item(1)->isSelected());
    list.MoveItemRight("D");
    QCOMPARE(texts(list.RightList()), (QStringList{"B", "C", "D"}));
    // Captions are compared with regard to case: "d" is not found and gives -1, while "D" is at
    // index 2.
    QCOMPARE(TjxDualList::IndexOfCaption(list.RightList(), "d"), -1);
    QCOMPARE(TjxDualList::IndexOfCaption(list.RightList(), "D"), 2);
}

void TestOptionsDialogs::dualListKeysAndButtonPlaces()
{
    TjxDualList list;
    // A fixed size, because the width calculated further down starts from 200.
    list.resize(200, 200);
    list.show();
    for (const char* caption : {"A", "B", "C"})
        list.AddRightItem(caption, 9);
    list.RightList()->item(0)->setSelected(true);
    // A is already at the top, so moving it up must change nothing. The following key moves it
    // down past B, and the selection has to go with it.
    QTest::keyClick(list.RightList(), Qt::Key_Up, Qt::ControlModifier | Qt::AltModifier);
    QCOMPARE(texts(list.RightList()), (QStringList{"A", "B", "C"}));
    QTest::keyClick(list.RightList(), Qt::Key_Down, Qt::ControlModifier | Qt::AltModifier);
    QCOMPARE(texts(list.RightList()), (QStringList{"B", "A", "C"}));
    QVERIFY(list.RightList()->item(1)->isSelected());
    // Space moves the focused list's selection.
    QTest::keyClick(list.RightList(), Qt::Key_Space);
    QCOMPARE(texts(list.LeftList()), QStringList{"A"});
    // Only "Remove all" shown, stacked: it keeps the fourth place.
    const QRect fourth = list.button(DualListButton::RemoveAll)->geometry();
    // Hides the three other buttons. The remaining one must not move up into the free space, so
    // its geometry is compared with the one noted before.
    for (DualListButton hidden : {DualListButton::AddAll, DualListButton::AddSelected, DualListButton::RemoveSelected})
        list.SetButtonVisible(hidden, false);
    QCOMPARE(list.button(DualListButton::RemoveAll)->geometry(), fourth);
    QVERIFY(list.button(DualListButton::AddAll)->isHidden());
    // Integer division: 200 - 23 - 8 is 169, and half of that is 84.
    QCOMPARE(list.LeftList()->geometry().width(), (200 - 23 - 8) / 2);
    // Saved before the buttons change to text, so the picture shows them with their glyphs.
    testsupport::saveWidgetPng(&list, QStringLiteral("duallist-glyphs"));
    list.SetBtnOptions(TjxDualList::BtnOptions::Text);
    QCOMPARE(list.button(DualListButton::RemoveAll)->text(), QStringLiteral("Remove all"));
}

void TestOptionsDialogs::fieldPickerListsColumnsOnce()
{
    // Allows this test to run alone. If a check fails in the borrowed function it simply returns
    // here, so the connection is verified again afterwards.
    if (!m_database)
        duplicatePageListsDatabaseObjects();
    QVERIFY(m_database && m_database->IsConnected());
    TFieldsAddFrame frame;
    frame.resize(300, 200);
    frame.show();
    QCOMPARE(frame.FieldsList()->size(), QSize(300, 200));
    frame.SetDatabase(m_database);
    frame.SetTableName("T");
    // Setting the database and then the table causes one load in total, not one for each call.
    QCOMPARE(frame.loadCount(), 1);
    const QList<DualListItem> items = frame.FieldsList()->leftItems();
    // The third value is the column's position in the table, 0 to 2, in the order of the CREATE
    // TABLE statement.
    QCOMPARE(items, (QList<DualListItem>{{"ID", 9, 0}, {"NAME", 9, 1}, {"PRICE", 9, 2}}));
    frame.FieldsList()->MoveItemRight("NAME");
    // Naming the same table again must not load it again, as that would put NAME back on the left
    // and lose the user's choice.
    frame.SetTableName("T");
    QCOMPARE(frame.loadCount(), 1);
    QCOMPARE(texts(frame.FieldsList()->RightList()), QStringList{"NAME"});
    testsupport::saveWidgetPng(&frame, QStringLiteral("fieldsaddframe"));
    frame.SetTableName("U");
    QCOMPARE(frame.loadCount(), 2);
    QCOMPARE(texts(frame.FieldsList()->LeftList()), QStringList{"X"});
    // A different table does load, and it also clears the chosen fields, because they belonged to
    // the previous table.
    QVERIFY(frame.FieldsList()->RightList()->count() == 0);
}

// The class with Q_OBJECT is defined in a source file and not in a header, so the code generated
// by moc has to be included after it. Without that include the program would not link.
QTEST_MAIN(TestOptionsDialogs)
#include "tst_optionsdialogs.moc"
