// The backup and restore wizards and their file list, offscreen: the option boxes, the output
// routing, and runs through the embedded engine (and the test server for a refused login); Exit
// during a backup asks the backup window first.
#include "tools/ui/TBackRestFilesFrame.h"
#include "kito/ui/TkitoImageComboBox.h"
#include "kito/ui/TkitoListView.h"
#include "tools/ui/TBackupDBForm.h"
#include "tools/ui/TRestoreDBForm.h"

#include "BoxCatcher.h"

#include "kito/ui/MessageBoxes.h"
#include "kito/ui/TkitoCustomEdit.h"
#include "kito/ui/TMessageForm.h"
#include "model/DatabaseWindow.h"
#include "model/TjxDatabase.h"
#include "fb/Attachment.h"
#include "fb/Transaction.h"
#include "fb/Statement.h"
#include "model/TjxRegisteredDatabases.h"
#include "shell/CommandRegistry.h"
#include "shell/Globals.h"
#include "shell/ui/MainForm.h"
#include "model/Options.h"
#include "support/FileBoxAnswer.h"
#include "support/FullDisk.h"
#include "support/TempDatabase.h"
#include "support/TestServer.h"
#include "support/WidgetSnapshot.h"
#include "tools/ui/ToolsRegistration.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSpinBox>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <optional>

using namespace tools;
using testsupport::TempDatabase;
using testsupport::TestServer;

namespace {

// A window on the database that its user keeps open: asked to close, it answers No.
class KeptWindow : public model::DatabaseWindow {
public:
    int windowKind() const override { return 20; }
    // Counts the request and refuses it, so a test can tell both that the window was asked and how
    // many times. A refusal must keep the database connected, which
    // restoreIntoADatabaseKeptConnectedDoesNotStart relies on.
    bool requestClose() override
    {
        ++requests;
        return false;
    }
    bool isActiveWindow() const override { return false; }
    bool isMinimized() const override { return false; }
    void bringToFront() override {}
    QString windowCaption() const override { return QStringLiteral("Script Editor"); }
    int requests = 0;
};

// The whole memo as lines, in the order they were said. An empty memo gives a list of one empty
// text, not an empty list, so a caller may take last() without checking first.
QStringList memoLines(ServiceWizard& form)
{
    return form.OutputM()->toPlainText().split(QLatin1Char('\n'));
}

// The file editor open on the list now (closed editors linger until they are deleted).
QLineEdit* openFileEditor(QWidget* parent)
{
    // The search goes through all levels below the parent, so a bare files frame and a whole
    // wizard both work as the parent. A widget is visible only when its window is shown: without
    // show() before the call this finds nothing and gives null, and several tests use the result
    // unchecked.
    for (QLineEdit* edit : parent->findChildren<QLineEdit*>(QStringLiteral("ceFile")))
        if (edit->isVisible())
            return edit;
    return nullptr;
}

// What a file box's dialog offered.
struct Offered {
    // Copied out of the FileBoxAnswer, which lives only inside chooseWithTheButton, so that the
    // test can check the dialog's filters, suffix and mode after the call.
    QStringList nameFilters;
    QString defaultSuffix;
    bool saving = false;
};

// Clicks the side button of a file box and answers its dialog with `path`.
void chooseWithTheButton(QLineEdit* box, const QString& path, Offered* seen = nullptr)
{
    // A plain line edit gives null here and fails the check instead of crashing. A failed QVERIFY
    // leaves only this helper, not the test that called it, so the callers check the box's text or
    // the list's row afterwards.
    auto* typed = qobject_cast<kito::TkitoCustomEdit*>(box);
    QVERIFY(typed && typed->SideButton() && typed->SideButton()->isVisible());
    // The answer has to stand before the click, because the click itself opens the dialog. The
    // count checked after the click proves that exactly one dialog came up and was met.
    testsupport::FileBoxAnswer answer(path);
    QTest::mouseClick(typed->SideButton(), Qt::LeftButton);
    QCOMPARE(answer.opened, 1);
    if (seen) {
        seen->nameFilters = answer.nameFilters;
        seen->defaultSuffix = answer.defaultSuffix;
        seen->saving = answer.saving;
    }
}

// Waits up to two minutes for the wizard to say that its run is over. The spy hears only what is
// emitted after it is made, so call this while the end of the run is still to come; a run that
// ended earlier has to be watched by a spy made before the click, as
// backupCompletingUnderItsCloseQuestionIsNotStopped does.
bool waitForRun(ServiceWizard& form)
{
    QSignalSpy finished(&form, &ServiceWizard::runFinished);
    return finished.count() > 0 || finished.wait(120000);
}

} // namespace

// Runs the real wizards over one small database that all the tests share. Qt Test calls the slots
// in the order they are declared, with initTestCase first and cleanupTestCase last. The shared
// database must keep its single row in T, because later tests count it to prove that a refused or
// failed run did no harm. Tests that need a large, replaceable or connected target make their own
// TempDatabase and registration and take the registration away again through a scope guard.
class BackupRestoreFormsTest : public QObject {
    Q_OBJECT
private:
    // Made in initTestCase, not with the test object, so that the data folder is set by then and a
    // failure to create it is reported with its text.
    std::unique_ptr<TempDatabase> m_source;
    QTemporaryDir m_home; // the data folder, with the list of staged runs
    // Not owned: the registered databases hold the object, and the pointer is good until
    // cleanupTestCase clears that list.
    model::TjxDatabase* m_database = nullptr;

private slots:
    void initTestCase()
    {
        // Set before anything else is created, so that the code under test finds the temporary
        // data folder and not the user's own. The variable stays set for the rest of the process.
        qputenv("ORVANDALE_HOME", QFile::encodeName(m_home.path()));
        // The one row is what the later checks read back as "C 1". Its value, 1099511627776, is 2
        // to the power of 40 and would not fit a 32-bit column.
        m_source = std::make_unique<TempDatabase>(
            QStringLiteral("CREATE TABLE T (ID BIGINT);\nINSERT INTO T VALUES (1099511627776);\nCOMMIT;\n"));
        QVERIFY2(m_source->isValid(), qPrintable(m_source->errorText()));
        auto database = std::make_unique<model::TjxDatabase>();
        // The other registrations of this program take the ids 8 to 11, so none of them meets this
        // one in the list.
        database->setId(7);
        database->settings().alias = QStringLiteral("Source");
        database->settings().connectionString = m_source->path();
        database->settings().userName = QStringLiteral("SYSDBA");
        // The list takes the object over and hands back a reference to it; the local pointer is
        // empty after the move, so the address is taken from the reference.
        m_database = &shell::RegisteredDatabases().Add(std::move(database));
    }

    void cleanupTestCase() { shell::RegisteredDatabases().Clear(); }

    void commandsAreRegistered()
    {
        // The registration has to come first: the registry is then asked for both commands by
        // name.
        tools::registerShellServices();
        QVERIFY(shell::commandRegistry().canRun(QStringLiteral("BackupA")));
        QVERIFY(shell::commandRegistry().canRun(QStringLiteral("RestoreA")));
    }

    // Follows the list through its two modes and through the keys of its inline editor. Mode 0 has
    // a size column beside the names and mode 1 has the names alone; the rows typed here are read
    // back through GetFileName and FileNames.
    void filesFrameModesAndRows()
    {
        TBackRestFilesFrame frame;
        frame.resize(300, 200);
        frame.show();
        frame.SetFilesMode(0);
        QCOMPARE(frame.List()->model()->columnCount(), 2);
        QCOMPARE(frame.List()->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Size, Kb"));
        frame.AddFileRow();
        QCOMPARE(frame.List()->model()->index(0, 1).data().toString(), QStringLiteral("0"));
        // Changing the mode also empties the list: the row added in mode 0 is gone, and the count
        // starts again at 0.
        frame.SetFilesMode(1);
        QCOMPARE(frame.GetFileCount(), 0);
        QCOMPARE(frame.List()->model()->columnCount(), 1);

        frame.AddFileRow();
        auto* editor = openFileEditor(&frame);
        QVERIFY(editor);
        QTest::keyClick(editor, Qt::Key_Down); // an empty last row adds nothing
        QCOMPARE(frame.GetFileCount(), 1);
        QTest::keyClicks(editor, QStringLiteral("  /b/one.fbk"));
        QCOMPARE(frame.GetFileName(0), QStringLiteral("  /b/one.fbk")); // set at once, untrimmed
        // The last row has a name now, so the same key that did nothing on an empty row adds a
        // second one and moves the editor to it.
        QTest::keyClick(editor, Qt::Key_Down);
        QCOMPARE(frame.GetFileCount(), 2);
        QCOMPARE(frame.EditedRow(), 1);
        // One editor serves all the rows: it is moved and refilled, not made anew. That is why its
        // text has to be checked after the move, as the first row's name could otherwise stay in
        // it.
        QCOMPARE(openFileEditor(&frame), editor);
        QCOMPARE(editor->text(), QString()); // the new row's text, not the previous one's
        QTest::keyClicks(editor, QStringLiteral("/b/two.fbk"));
        // Moving up must keep what was typed in the row being left, so both names are read back
        // afterwards.
        QTest::keyClick(editor, Qt::Key_Up);
        QCOMPARE(frame.List()->currentIndex().row(), 0);
        QCOMPARE(frame.FileNames(), (QStringList{QStringLiteral("  /b/one.fbk"), QStringLiteral("/b/two.fbk")}));
    }

    void filesFrameEditorsFollowTheSelectedRow()
    {
        TBackRestFilesFrame frame;
        // Low enough that twelve rows do not fit, which the scrolling checks below need.
        frame.resize(400, 120);
        frame.show();
        frame.activateWindow();
        // Keyboard focus is given only within an active window. Without this wait the hasFocus
        // check, and the hiding of the editors when focus leaves them, would depend on timing.
        QVERIFY(QTest::qWaitForWindowActive(&frame));
        frame.SetFilesMode(0);
        for (int row = 0; row < 12; ++row)
            frame.AddFileRow();
        QCOMPARE(frame.GetFileCount(), 12);
        // The last row was scrolled into view and its editors lie over its cells, fully visible.
        kito::TkitoListView* list = frame.List();
        QVERIFY(list->Striply());
        QVERIFY(!list->header()->sectionsClickable());
        QCOMPARE(list->header()->sectionResizeMode(0), QHeaderView::Fixed);
        // The cell is measured in the viewport's coordinates after the last AddFileRow, so a top
        // below zero or a bottom past the viewport would mean that the new row was not scrolled
        // fully into view.
        const QRect cell = list->visualRect(list->model()->index(11, 0));
        QVERIFY(cell.top() >= 0);
        // The editor is set one pixel right of and below the cell and is two pixels taller. A cell
        // at 0,60 of 300 by 18 gives an editor at 1,61 of 300 by 20.
        QCOMPARE(frame.FileEditor()->geometry(), QRect(cell.left() + 1, cell.top() + 1, cell.width(), cell.height() + 2));
        QVERIFY(cell.bottom() < list->viewport()->height());
        const QRect size = frame.SizeEditor()->geometry();
        // QRect::right() is left + width - 1, so the two editors share one column of pixels: a
        // file editor at left 1 and 300 wide has its right at 300, and the size editor starts at
        // 300 too.
        QCOMPARE(size.left(), frame.FileEditor()->geometry().right());
        QCOMPARE(size.top(), frame.FileEditor()->geometry().top());
        QCOMPARE(size.height(), frame.FileEditor()->geometry().height());
        QCOMPARE(size.width(), list->columnWidth(1) + 2);
        QVERIFY(frame.SizeEditor()->isVisible());
        QVERIFY(frame.FileEdit()->hasFocus());

        // The size editor sets the row's size cell.
        frame.SizeEditor()->setValue(640);
        // The neighbouring row is read as well, to show that the value went to the edited row
        // alone.
        QCOMPARE(frame.GetFileSize(11), 640);
        QCOMPARE(frame.GetFileSize(10), 0);

        // Scrolling the edited row out of view hides both editors; back in view shows them again.
        list->verticalScrollBar()->setValue(0);
        // Hiding does not end the edit: the frame still remembers row 11, and the editors return
        // to it once it is scrolled back.
        QVERIFY(!frame.FileEditor()->isVisible());
        QVERIFY(!frame.SizeEditor()->isVisible());
        list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
        QVERIFY(frame.FileEditor()->isVisible());
        QCOMPARE(frame.EditedRow(), 11);

        // Up from the top visible row scrolls up one row first, and the editor follows.
        const int top = list->indexAt(QPoint(1, 1)).row();
        // After the scroll to the end the first visible row is not row 0, so there is a row above
        // it to move to. Selecting it also brings the editor there, which then takes the key.
        list->setCurrentIndex(list->model()->index(top, 0));
        const int scroll = list->verticalScrollBar()->value();
        QTest::keyClick(frame.FileEdit(), Qt::Key_Up);
        QCOMPARE(list->currentIndex().row(), top - 1);
        // The bar counts rows, not pixels, so one row up lowers its value by exactly one. A larger
        // step would mean that the list jumped instead of following the selection.
        QCOMPARE(list->verticalScrollBar()->value(), scroll - 1);
        QCOMPARE(frame.EditedRow(), top - 1);
        QCOMPARE(frame.FileEditor()->geometry().top(), list->visualRect(list->model()->index(top - 1, 0)).top() + 1);

        // Alt+Down moves nowhere; Enter ends the edit and hides the editors.
        QTest::keyClick(frame.FileEdit(), Qt::Key_Down, Qt::AltModifier);
        // The row is still the one reached by the Up key before: with Alt held, Down is not taken
        // as a move to the next row.
        QCOMPARE(list->currentIndex().row(), top - 1);
        QTest::keyClick(frame.FileEdit(), Qt::Key_Return);
        QVERIFY(!frame.FileEditor()->isVisible());
        QVERIFY(!frame.SizeEditor()->isVisible());

        // Enter in the list edits the selected row again; moving into the size editor keeps both.
        QTest::keyClick(list, Qt::Key_Return);
        QVERIFY(frame.FileEditor()->isVisible());
        // The focus leaves the file editor here but stays within the pair, which must not count as
        // leaving the row; otherwise nobody could reach the size box.
        frame.SizeEditor()->setFocus();
        QVERIFY(frame.FileEditor()->isVisible());
        QVERIFY(frame.SizeEditor()->isVisible());
        // Leaving both for another control hides them.
        list->setFocus();
        QVERIFY(!frame.FileEditor()->isVisible());
        QVERIFY(!frame.SizeEditor()->isVisible());
    }

    void backupBoxesGiveTheOptionSet()
    {
        TBackupDBForm form;
        QCOMPARE(form.Options(), BackupOptions{});
        // The option set is compared as bits, so a box wired to the wrong option shows at once.
        // Unticking this box gives 0x08, and choosing the second format then adds 0x20 to it: 0x08
        // + 0x20 = 0x28.
        form.findChild<QCheckBox*>(QStringLiteral("cbGarbage"))->setChecked(false);
        QCOMPARE(form.Options().bits(), 0x08u);
        form.findChild<QComboBox*>(QStringLiteral("cbFormat"))->setCurrentIndex(1);
        QCOMPARE(form.Options().bits(), 0x28u);

        // The output controls follow "Verbose" and "To File".
        form.show();
        form.SetStepIndex(1);
        QVERIFY(form.VerboseOutputCombo()->isEnabled());
        QVERIFY(!form.VerboseFileEdit()->isVisible());
        form.VerboseOutputCombo()->setCurrentIndex(1);
        QVERIFY(form.VerboseFileEdit()->isVisible());
        // "To File" is still chosen at this point, so this shows that an unticked "Verbose" wins
        // over the choice in the combo and hides the file box by itself.
        form.VerboseBox()->setChecked(false);
        QVERIFY(!form.VerboseOutputCombo()->isEnabled());
        QVERIFY(!form.VerboseFileEdit()->isVisible());
    }

    void backupNeedsDatabaseAndFile()
    {
        TBackupDBForm form;
        // One entry, because the shared registration is the only one in the list at this time:
        // tests that add their own take it away again.
        QCOMPARE(form.DatabasesCombo()->count(), 1); // the registration answers the services probe
        // The entry shows the picture of a connected or a disconnected database, as it is now.
        auto* images = qobject_cast<kito::TkitoImageComboBox*>(form.DatabasesCombo());
        QVERIFY(images);
        QCOMPARE(images->GetImageIndex(0), m_database->IsConnected() ? 0 : 1);
        // The run step says what is missing while "Backup" is disabled, and that all is set once it is not.
        const auto said = [&form] { return form.OutputM()->toPlainText(); };
        // The checks go through the missing things in the order the wizard names them: first the
        // database, then the file. With both missing only the database is spoken of.
        QVERIFY(!form.FinishB()->isEnabled());
        QVERIFY2(said().startsWith(QLatin1String("No database is chosen")), qPrintable(said()));
        form.SetDatabase(m_database);
        QVERIFY(!form.FinishB()->isEnabled());
        QVERIFY2(said().startsWith(QLatin1String("No backup file name is given")), qPrintable(said()));
        // The disabled button carries the same text as its tooltip, so the reason can be read
        // without going to the run step.
        QCOMPARE(form.FinishB()->toolTip(), said());
        // A name of blanks alone counts as no name.
        form.FileNameE()->setText(QStringLiteral("   "));
        QVERIFY(!form.FinishB()->isEnabled());
        QVERIFY(!said().contains(QLatin1String("All options")));
        form.FileNameE()->setText(m_source->folder() + QStringLiteral("/x.fbk"));
        QVERIFY(form.FinishB()->isEnabled());
        QCOMPARE(said(), QStringLiteral("All options for backup are set.  Press \"Backup\" to start."));
        form.SetStepIndex(2);
        // Clearing the name after everything was set has to bring the message back and not leave
        // the "All options" text standing.
        form.FileNameE()->clear();
        // The returned path is not checked: a picture that cannot be saved does not fail the test.
        testsupport::saveWidgetPng(&form, QStringLiteral("backup-wizard-missing-file"));
        QVERIFY2(said().startsWith(QLatin1String("No backup file name is given")), qPrintable(said()));
    }

    void restoreTargetControls()
    {
        TRestoreDBForm form;
        form.show();
        QVERIFY(form.FileNameE()->isVisible());
        QVERIFY(!form.DatabasesCombo()->isVisible());
        // With replacing off the set is 0x20 and with it on 0x10: the two stand for each other,
        // and turning one on takes the other away instead of adding to it.
        QCOMPARE(form.Options().bits(), 0x20u);
        form.findChild<QCheckBox*>(QStringLiteral("cbReplaceExisting"))->setChecked(true);
        QCOMPARE(form.Options().bits(), 0x10u);
        form.findChild<QCheckBox*>(QStringLiteral("cbReplaceExisting"))->setChecked(false);
        form.SetIntoExisting(true);
        QVERIFY(!form.FileNameE()->isVisible());
        QVERIFY(form.DatabasesCombo()->isVisible());
        // Restoring into a registered database always replaces, so the box is greyed while the
        // option set holds 0x10, even though the box itself was just unticked.
        QVERIFY(!form.findChild<QCheckBox*>(QStringLiteral("cbReplaceExisting"))->isEnabled());
        QCOMPARE(form.Options().bits(), 0x10u);
        QCOMPARE(form.findChild<QLabel*>(QStringLiteral("lInto"))->text(), QStringLiteral("Database"));
        // The page size stays unset until one is picked, which leaves it out of the request's
        // options instead of giving it a number. value_or(0) below turns a size still unset into a
        // plain failed comparison.
        QVERIFY(!form.Options().pageSize);
        form.PageSizeCombo()->setCurrentText(QStringLiteral("8192"));
        QCOMPARE(form.Options().pageSize.value_or(0), 8192);
        // Choosing the database copies its registered login.
        emit form.DatabasesCombo()->activated(0);
        // activated tells of a choice made by the user and is not sent when code sets the index,
        // so the test sends it itself. The form then has to take both the database and its user
        // name.
        QCOMPARE(form.Database(), m_database);
        QCOMPARE(form.UserNameE()->text(), QStringLiteral("SYSDBA"));
    }

    // One round trip: the first block makes wizard.gbk, the second restores it to wizard.fdb and
    // then tries the same target again. The second block depends on the file the first one left.
    void backupAndRestoreThroughTheWizards()
    {
        // Declared before the forms, so it outlives them and answers any box up to the moment they
        // are gone.
        BoxCatcher boxes;
        // The backup file is chosen with the file box's button, without its suffix: the save
        // dialog adds the backup suffix.
        const QString backup = m_source->folder() + QStringLiteral("/wizard.gbk");
        {
            TBackupDBForm form;
            form.resize(640, 440);
            form.show();
            form.SetDatabase(m_database);
            Offered seen;
            chooseWithTheButton(form.FileNameE(), m_source->folder() + QStringLiteral("/wizard"), &seen);
            QVERIFY(seen.saving);
            QCOMPARE(seen.defaultSuffix, QStringLiteral("gbk"));
            QCOMPARE(seen.nameFilters,
                     QStringList({QStringLiteral("Interbase Backup Files (*.gbk)"), QStringLiteral("All Files (*)")}));
            QCOMPARE(form.FileNameE()->text(), backup);
            // The click only starts the run and returns. The buttons are checked before any event
            // is processed, so they show the state of a run that has just begun.
            form.BackupClick();
            QVERIFY(form.isRunning());
            QVERIFY(!form.FinishB()->isEnabled());
            QVERIFY(form.StopB()->isEnabled());
            // Closing during the run asks first; "No" keeps the wizard and the run.
            boxes.answer = kito::ModalResult::No;
            // What closing a dialog comes to. It returns once the question is answered, and after
            // the "No" the same run goes on, which waitForRun below then sees to its end.
            form.reject();
            QVERIFY(form.isVisible());
            QVERIFY(form.isRunning());
            QVERIFY(boxes.texts().last().contains(QLatin1String("still running")));
            QVERIFY(waitForRun(form));
            const QStringList lines = memoLines(form);
            QVERIFY2(lines.contains(QStringLiteral("JX: Backup completed")), qPrintable(lines.join('\n')));
            QVERIFY(lines.contains(QStringLiteral("JX: Starting backup")));
            // The wizard itself adds only a few lines, so more than ten means that the server's
            // own output reached the memo.
            QVERIFY(lines.size() > 10); // the server's verbose lines
            QCOMPARE(form.FirstB()->text(), QStringLiteral("&Close"));
            QVERIFY(QFile::exists(backup));
            testsupport::saveWidgetPng(&form, QStringLiteral("backup-wizard-run"));
        }
        {
            const QString restored = m_source->folder() + QStringLiteral("/wizard.fdb");
            TRestoreDBForm form;
            form.resize(640, 440);
            form.show();
            form.FileNameE()->setText(restored);
            // No password is given: the embedded engine opens a local file on the user name alone.
            form.UserNameE()->setText(QStringLiteral("SYSDBA"));
            auto* editor = openFileEditor(&form);
            QVERIFY(editor);
            // The list's inline file box takes the backup through its button.
            chooseWithTheButton(editor, backup);
            // The dialog's answer goes through the inline editor into the row, so the list is read
            // and not the box; the restore takes its files from the list.
            QCOMPARE(form.Files()->GetFileName(0), backup);
            // The editor laid over the first row before the wizard was shown spans its cell now.
            const QRect cell = form.Files()->List()->visualRect(form.Files()->List()->model()->index(0, 0));
            QCOMPARE(form.Files()->FileEditor()->width(), cell.width());
            testsupport::saveWidgetPng(&form, QStringLiteral("restore-wizard-files"));
            form.RestoreClick();
            // A running restore cannot be stopped, and the greyed Stop says why.
            QVERIFY(form.isRunning());
            QVERIFY(!form.StopB()->isEnabled());
            QVERIFY(form.StopB()->toolTip().contains(QLatin1String("cannot be stopped")));
            QVERIFY(waitForRun(form));
            const QStringList lines = memoLines(form);
            QVERIFY2(lines.contains(QStringLiteral("JX: Restore completed")), qPrintable(lines.join('\n')));
            QVERIFY(QFile::exists(restored));
            testsupport::saveWidgetPng(&form, QStringLiteral("restore-wizard-run"));

            // Again onto the same file without Replace: the server's error, and no "completed".
            form.RestoreClick();
            // The memo starts afresh with each run. The line "Restore completed" of the first run
            // is gone by now, so finding it in this one could only come from a restore that went
            // over the existing file.
            QVERIFY(waitForRun(form));
            const QStringList again = memoLines(form);
            QVERIFY(!again.contains(QStringLiteral("JX: Restore completed")));
            QVERIFY2(std::any_of(again.cbegin(), again.cend(),
                                 [](const QString& line) { return line.startsWith(QLatin1String("JX: Restore failed: ")); }),
                     qPrintable(again.join('\n')));
            QVERIFY(!boxes.texts().isEmpty());
        }
    }

    // A backup that completes while "The backup is still running. Stop it and close?" stands takes
    // the question with it: nothing is stopped, the wizard closes, and the backup is whole.
    void backupCompletingUnderItsCloseQuestionIsNotStopped()
    {
        const QString backup = m_source->folder() + QStringLiteral("/completes.fbk");
        TBackupDBForm form;
        form.show();
        form.SetDatabase(m_database);
        form.FileNameE()->setText(backup);
        QStringList asked;
        bool wentByItself = false;
        // BoxCatcher answers at once, which is no use here: this runner has to hold the question
        // open while the backup goes on. qWaitFor keeps the events running meanwhile, and it ends
        // when the finished run withdraws the box.
        const kito::MessageBoxRunner previous = kito::setMessageBoxRunner([&](kito::TMessageForm& box) {
            const auto* message = box.findChild<QLabel*>(QStringLiteral("Message"));
            asked << (message ? message->text().trimmed() : QString());
            if (asked.last().contains(QLatin1String("still running"))) {
                // Nobody answers while the backup goes on to its end.
                wentByItself = QTest::qWaitFor([&box] { return box.withdrawn(); }, 120000);
                return int(kito::ModalResult::Yes); // never taken for a backup that has ended
            }
            // Other boxes are acknowledged at once; their texts are kept in the same list, after
            // the question.
            return int(kito::ModalResult::OK);
        });
        // A failed check returns from the test early, and the guard still puts the previous runner
        // back. Otherwise the next test would call a lambda whose captured locals no longer exist.
        const auto restore = qScopeGuard([&previous] { kito::setMessageBoxRunner(previous); });
        // Made before the start, because the run ends inside reject(), while the question stands.
        // waitForRun after that would listen for a signal that has already gone by.
        QSignalSpy finished(&form, &ServiceWizard::runFinished);
        form.BackupClick();
        QVERIFY(form.isRunning());
        form.reject();
        QVERIFY(wentByItself);
        QVERIFY(!form.isVisible());
        QCOMPARE(asked.first(), QStringLiteral("The backup is still running. Stop it and close?"));
        // Exactly one end: closing the wizard after the backup has completed must not report a
        // second one.
        QCOMPARE(finished.size(), 1);
        const QStringList lines = memoLines(form);
        QVERIFY2(lines.contains(QStringLiteral("JX: Backup completed")), qPrintable(lines.join('\n')));
        QVERIFY(!lines.contains(QStringLiteral("JX: Backup stopped")));
        // gbak restores the file as an outside judge: a backup cut short would make it fail,
        // whatever the wizard's memo says.
        QProcess gbak;
        gbak.start(QStringLiteral("gbak"), {QStringLiteral("-c"), QStringLiteral("-user"), QStringLiteral("SYSDBA"), backup,
                                            m_source->folder() + QStringLiteral("/from-completes.fdb")});
        QVERIFY(gbak.waitForFinished(120000));
        QVERIFY2(gbak.exitCode() == 0, gbak.readAllStandardError().constData());
    }

    // Stop of a running backup says that it was stopped and that the old backup stays, without
    // the server's errors for the attachment the stop took away; the old file is whole.
    // Exit while a backup runs asks the backup window its own question before anything closes:
    // No keeps the program and lets the backup run to its end, a whole backup in place of the old
    // one; Yes stops it, the old backup left as it was and nothing written beside it.
    void quitAsksTheRunningBackupFirst_data()
    {
        QTest::addColumn<bool>("stop");
        QTest::newRow("No: the backup runs to its end") << false;
        QTest::newRow("Yes: the backup stops") << true;
    }
    void quitAsksTheRunningBackupFirst()
    {
        QFETCH(bool, stop);
        // Large on purpose: 200000 rows of 150 characters are 30 million characters of data, so
        // the backup is still running when the main window is asked to close a few lines further
        // on.
        TempDatabase big(QStringLiteral(
            "CREATE TABLE B (ID INTEGER, S VARCHAR(200));\n"
            "SET TERM ^;\n"
            "EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < 200000) DO BEGIN "
            "INSERT INTO B VALUES (:I, LPAD('', 150, 'x')); I = I + 1; END END^\n"
            "SET TERM ;^\nCOMMIT;\n"));
        QVERIFY2(big.isValid(), qPrintable(big.errorText()));
        auto registration = std::make_unique<model::TjxDatabase>();
        registration->setId(11);
        registration->settings().alias = QStringLiteral("Quit");
        registration->settings().connectionString = big.path();
        registration->settings().userName = QStringLiteral("SYSDBA");
        model::TjxDatabase* database = &shell::RegisteredDatabases().Add(std::move(registration));
        // Locals go in reverse order, so the wizard and the main window are destroyed before this
        // guard takes the registration away. Moving it below the form would leave the form with a
        // database that no longer exists.
        const auto unregister = qScopeGuard([database] { shell::RegisteredDatabases().Unregister(database); });
        const QString backup = big.folder() + QStringLiteral("/older.fbk");
        QProcess gbak;
        // The older backup is made from the small database, which has a table T with one row,
        // while the new one would hold B with 200000. The last query tells by the table which of
        // the two is in place.
        gbak.start(QStringLiteral("gbak"), {QStringLiteral("-b"), QStringLiteral("-user"), QStringLiteral("SYSDBA"),
                                            m_source->path(), backup});
        QVERIFY(gbak.waitForFinished(120000) && gbak.exitCode() == 0);
        QFile oldFile(backup);
        QVERIFY(oldFile.open(QIODevice::ReadOnly));
        const QByteArray old = oldFile.readAll();
        oldFile.close();
        // Compared with a second listing after the run, to show that no staging file was left.
        // That second listing has to be taken before restored.fdb is made in the same folder.
        const QStringList filesBefore = QDir(big.folder()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);

        const model::Options options = model::GlobalOptions();
        // The program's own exit question is turned off, so that the only box to expect is the one
        // about the backup. The guard below puts the whole set of options back.
        model::GlobalOptions().ConfirmProgramExit = false;
        const auto restoreOptions = qScopeGuard([options] { model::GlobalOptions() = options; });
        QStringList asked;
        const kito::MessageBoxRunner previous = kito::setMessageBoxRunner([&](kito::TMessageForm& box) {
            QStringList texts;
            for (const QLabel* label : box.findChildren<QLabel*>())
                if (!label->text().isEmpty())
                    texts << label->text();
            asked << texts.join(QLatin1Char(' '));
            // The cast holds the whole conditional: "No" is given only to the question about the
            // running backup, and only in the row that keeps it. Any other box gets "Yes".
            return int(asked.last().contains(QLatin1String("still running")) && !stop ? kito::ModalResult::No
                                                                                   : kito::ModalResult::Yes);
        });
        const auto restoreBoxes = qScopeGuard([&previous] { kito::setMessageBoxRunner(previous); });

        shell::MainForm main;
        main.show();
        TBackupDBForm form;
        form.show();
        form.SetDatabase(database);
        form.FileNameE()->setText(backup);
        form.BackupClick();
        QVERIFY(form.isRunning());
        // close() gives true when the window accepted to close. It follows the answer: with "Yes"
        // both windows go, with "No" both stay and the backup goes on.
        QCOMPARE(main.close(), stop);
        QCOMPARE(asked, QStringList{QStringLiteral("The backup is still running. Stop it and close?")});
        QCOMPARE(main.isVisible(), !stop);
        QCOMPARE(form.isVisible(), !stop);
        // In the "Yes" row the wizard is hidden by now but still alive as a local, so its end can
        // be awaited and its memo read as usual.
        QVERIFY(waitForRun(form));
        const QStringList lines = memoLines(form);
        QVERIFY2(lines.contains(stop ? QStringLiteral("JX: Backup stopped") : QStringLiteral("JX: Backup completed")),
                 qPrintable(lines.mid(lines.size() - 8).join('\n')));
        // Counted again after the run, since its end must not raise another box.
        QCOMPARE(asked.size(), 1);
        QCOMPARE(QDir(big.folder()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot), filesBefore);
        QVERIFY(oldFile.open(QIODevice::ReadOnly));
        // The file is opened again by its name, so this reads whatever took that name in the
        // meantime: the same bytes after a stop, different ones after a completed backup.
        QCOMPARE(oldFile.readAll() == old, stop);
        oldFile.close();
        // What is in place restores: the whole new backup, or the old one.
        const QString restored = big.folder() + QStringLiteral("/restored.fdb");
        gbak.start(QStringLiteral("gbak"), {QStringLiteral("-c"), QStringLiteral("-user"), QStringLiteral("SYSDBA"), backup, restored});
        QVERIFY(gbak.waitForFinished(120000));
        QVERIFY2(gbak.exitCode() == 0, gbak.readAllStandardError().constData());
        fb::Attachment attachment = fb::Attachment::attach(restored, {QStringLiteral("user_name=SYSDBA")});
        fb::Transaction transaction(attachment);
        transaction.start();
        fb::Statement count(attachment);
        count.prepare(transaction, stop ? QStringLiteral("SELECT COUNT(*) FROM T") : QStringLiteral("SELECT COUNT(*) FROM B"));
        count.execute(transaction);
        QVERIFY(count.fetch());
        // A count that came back as null reads as -1 and matches neither expectation: 1 row of the
        // old backup's T, or 200000 of the new one's B.
        QCOMPARE(count.getInt64(0).value_or(-1), stop ? 1 : 200000);
        count.close();
        transaction.commit();
    }

    void stopOfABackupSaysItStoppedAndKeepsTheOldFile_data()
    {
        QTest::addColumn<bool>("onServer");
        QTest::newRow("embedded") << false;
        QTest::newRow("server") << true;
    }
    void stopOfABackupSaysItStoppedAndKeepsTheOldFile()
    {
        QFETCH(bool, onServer);
        // Only this row needs the test server; the embedded row runs without one.
        if (onServer)
            ORV_REQUIRE_SERVER();
        TempDatabase big(QStringLiteral(
            "CREATE TABLE B (ID INTEGER, S VARCHAR(200));\n"
            "SET TERM ^;\n"
            "EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < 200000) DO BEGIN "
            "INSERT INTO B VALUES (:I, LPAD('', 150, 'x')); I = I + 1; END END^\n"
            "SET TERM ;^\nCOMMIT;\n"));
        QVERIFY2(big.isValid(), qPrintable(big.errorText()));
        auto registration = std::make_unique<model::TjxDatabase>();
        registration->setId(10);
        registration->settings().alias = QStringLiteral("Big");
        // Both rows back up the same local file: one names it through the server, the other opens
        // it directly, and only the server needs a password with it.
        registration->settings().connectionString = onServer ? TestServer::connectionString(big.path()) : big.path();
        registration->settings().userName = onServer ? TestServer::user() : QStringLiteral("SYSDBA");
        if (onServer)
            registration->setPassword(TestServer::password());
        model::TjxDatabase* database = &shell::RegisteredDatabases().Add(std::move(registration));
        const auto unregister = qScopeGuard([database] { shell::RegisteredDatabases().Unregister(database); });
        // The old backup is a real one, of the small database.
        const QString backup = big.folder() + QStringLiteral("/kept.fbk");
        QProcess gbak;
        gbak.start(QStringLiteral("gbak"), {QStringLiteral("-b"), QStringLiteral("-user"), QStringLiteral("SYSDBA"),
                                            m_source->path(), backup});
        QVERIFY(gbak.waitForFinished(120000) && gbak.exitCode() == 0);
        QFile oldFile(backup);
        QVERIFY(oldFile.open(QIODevice::ReadOnly));
        const QByteArray old = oldFile.readAll();
        oldFile.close();

        BoxCatcher boxes;
        TBackupDBForm form;
        form.show();
        form.SetDatabase(database);
        form.FileNameE()->setText(backup);
        form.BackupClick();
        // Unlike a restore, a backup can be stopped from the moment it starts, so the button is
        // live straight after the click.
        QVERIFY(form.isRunning() && form.StopB()->isEnabled());
        // The stop takes effect as soon as the service has attached, before the backup ends.
        form.StopB()->click();
        QVERIFY(waitForRun(form));
        const QStringList lines = memoLines(form);
        QVERIFY2(lines.contains(QStringLiteral("JX: Backup stopped")), qPrintable(lines.mid(lines.size() - 8).join('\n')));
        // Whether or not the server had begun to write, the old backup stays and that is said.
        QVERIFY2(lines.last().endsWith(QStringLiteral("; %1 is left as it was.").arg(backup)), qPrintable(lines.join('\n')));
        // All the lines are searched, not just the last, because a stop cuts the service's
        // attachment and the errors that follow from it would appear in the middle of the output.
        for (const QString& line : lines)
            QVERIFY2(!line.contains(QLatin1String("failed"), Qt::CaseInsensitive)
                         && !line.contains(QLatin1String("ERROR:")) && !line.contains(QLatin1String("shutdown")),
                     qPrintable(lines.join('\n')));
        QVERIFY2(boxes.texts().isEmpty(), qPrintable(boxes.texts().join('\n')));
        QVERIFY(oldFile.open(QIODevice::ReadOnly));
        QVERIFY(oldFile.readAll() == old);
        oldFile.close();
        // gbak still restores the old backup.
        gbak.start(QStringLiteral("gbak"), {QStringLiteral("-c"), QStringLiteral("-user"), QStringLiteral("SYSDBA"), backup,
                                            big.folder() + QStringLiteral("/from-kept.fdb")});
        QVERIFY(gbak.waitForFinished(120000));
        QVERIFY2(gbak.exitCode() == 0, gbak.readAllStandardError().constData());
    }

    void verboseToAFileInAMissingFolder()
    {
        BoxCatcher boxes;
        TBackupDBForm form;
        form.SetDatabase(m_database);
        form.FileNameE()->setText(m_source->folder() + QStringLiteral("/logged.fbk"));
        form.VerboseOutputCombo()->setCurrentIndex(1);
        const QString log = m_source->folder() + QStringLiteral("/missing/log.txt");
        form.VerboseFileEdit()->setText(log);
        form.BackupClick();
        QVERIFY(waitForRun(form));
        // The first line is dropped, and the rest is compared as a whole. The list is short
        // because the server's lines were sent to the log: with no log to take them they are not
        // shown here.
        QStringList lines = memoLines(form).mid(1);
        // The backup is written beside its file first; the name of that file is drawn at random.
        const QString staged = form.FileNameE()->text() + QStringLiteral(".partial-");
        // The expression must match a whole line. The order is: creating the log, cannot create
        // it, the reason, starting the backup, then this line, which puts it at index 4 just ahead
        // of "Backup completed".
        const qsizetype at = lines.indexOf(QRegularExpression(QStringLiteral("JX: Writing .*")));
        QVERIFY2(at == 4 && lines.at(at).startsWith(QStringLiteral("JX: Writing ") + staged)
                     && lines.at(at).endsWith(QLatin1String(" until the backup is complete")),
                 qPrintable(lines.join(QLatin1Char('\n'))));
        // Taken out of the list because its random part cannot be written into the expected lines;
        // its text is kept to look for the staged file below.
        const QString writing = lines.takeAt(at);
        QCOMPARE(lines, (QStringList{QStringLiteral("JX: Creating log file ") + log, QStringLiteral("JX: Can't create log file ") + log,
                                     QStringLiteral("JX: No such file or directory"), QStringLiteral("JX: Starting backup"),
                                     QStringLiteral("JX: Backup completed")}));
        // The whole backup took its name; nothing is left beside it.
        QVERIFY(QFile::exists(form.FileNameE()->text()));
        // Split at blanks, "JX:" is field 0, "Writing" field 1 and the staged path field 2, which
        // holds as long as the folder's name has no blank in it.
        QVERIFY(!QFile::exists(writing.section(QLatin1Char(' '), 2, 2)));
    }

    // The log never overwrites a file of the run (the database it backs up, by any name), nor a
    // read-only file: the run goes on without it and says why.
    void verboseLogNeverOverwritesWhatMustStay_data()
    {
        QTest::addColumn<QString>("log");
        QTest::addColumn<QString>("reason");
        QTest::newRow("the database") << "database" << "it is a file of the run itself";
        QTest::newRow("a link to the database") << "link" << "it is a file of the run itself";
        QTest::newRow("a read-only file") << "read-only" << "it is read-only";
    }
    void verboseLogNeverOverwritesWhatMustStay()
    {
        QFETCH(QString, log);
        QFETCH(QString, reason);
        // The row "the database" uses this as it stands; the other two rows put another file in
        // its place.
        QString logFile = m_source->path();
        if (log == QLatin1String("link")) {
            logFile = m_source->folder() + QStringLiteral("/log link.txt");
            // QFile::link does not replace an existing name, so a link left from before would make
            // it fail.
            QFile::remove(logFile);
            QVERIFY(QFile::link(m_source->path(), logFile));
        } else if (log == QLatin1String("read-only")) {
            logFile = m_source->folder() + QStringLiteral("/read-only log.txt");
            QFile old(logFile);
            QVERIFY(old.open(QIODevice::WriteOnly | QIODevice::Truncate) && old.write("old log") == 7);
            old.close();
            QVERIFY(old.setPermissions(QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
        }
        const QByteArray before = [&] {
            QFile file(logFile);
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        }();
        TBackupDBForm form;
        form.SetDatabase(m_database);
        form.FileNameE()->setText(m_source->folder() + QStringLiteral("/logged3.fbk"));
        form.VerboseOutputCombo()->setCurrentIndex(1);
        form.VerboseFileEdit()->setText(logFile);
        form.BackupClick();
        QVERIFY(waitForRun(form));
        const QStringList lines = memoLines(form);
        // Two separate lines are expected: the log that could not be made and, after it, the
        // reason given by this row.
        QVERIFY2(lines.contains(QStringLiteral("JX: Can't create log file ") + logFile) && lines.contains(QStringLiteral("JX: ") + reason),
                 qPrintable(lines.join(QLatin1Char('\n'))));
        QVERIFY2(lines.contains(QStringLiteral("JX: Backup completed")), qPrintable(lines.join(QLatin1Char('\n'))));
        // Only the read-only file is compared byte for byte. Backing up a database attaches to it,
        // and that alone may change the file, so the other two rows ask for its row instead.
        if (log == QLatin1String("read-only")) {
            QFile after(logFile);
            QVERIFY(after.open(QIODevice::ReadOnly));
            QCOMPARE(after.readAll(), before);
            return;
        }
        // The database is whole: a backup of it reads its row.
        QString output;
        QString error;
        TempDatabase::runIsql({QStringLiteral("-q"), QStringLiteral("-user"), QStringLiteral("SYSDBA"), m_source->path()},
                              QStringLiteral("SET LIST ON; SELECT COUNT(*) AS C FROM T;"), &output, &error);
        // isql pads its columns with blanks; simplified() brings them down to one, so the output
        // reads "C 1" however wide the column is.
        QCOMPARE(output.simplified(), QStringLiteral("C 1"));
    }

    // A log that the disk stops taking (a full disk) says so, and the rest of the output shows
    // on the screen instead of being lost while the run reports nothing.
    void verboseToAFileOnAFullDiskGoesOnScreen()
    {
        // Such a small disk may not be available where the test runs; then reason() says why and
        // the test is skipped, not failed.
        const testsupport::FullDisk disk("size=4k");
        if (!disk.reason().isEmpty())
            QSKIP(qPrintable(disk.reason()));
        // Nothing is left for the log but the name.
        {
            QFile filler(disk.filePath(QStringLiteral("filler")));
            // Unbuffered, so that each write goes to the disk at once and the first one that no
            // longer fits is seen by the loop. At most eight blocks of 512 bytes go into 4 KB.
            QVERIFY(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
            while (filler.write(QByteArray(512, 'f')) > 0) {
            }
        }
        const QString log = disk.filePath(QStringLiteral("full log.txt"));
        TBackupDBForm form;
        form.SetDatabase(m_database);
        form.FileNameE()->setText(m_source->folder() + QStringLiteral("/logged4.fbk"));
        form.VerboseOutputCombo()->setCurrentIndex(1);
        form.VerboseFileEdit()->setText(log);
        form.BackupClick();
        QVERIFY(waitForRun(form));
        const QStringList lines = memoLines(form);
        const QString joined = lines.join(QLatin1Char('\n'));
        QVERIFY2(lines.contains(QStringLiteral("JX: Can't write log file %1: No space left on device").arg(log)), qPrintable(joined));
        // The prefix of the server's verbose lines. They were meant for the log, so finding them
        // in the memo shows that the output moved to the screen after the write failed.
        QVERIFY2(joined.contains(QLatin1String("gbak:")), qPrintable(joined));
        QVERIFY2(lines.contains(QStringLiteral("JX: Backup completed")), qPrintable(joined));
    }

    void verboseToAFileWritesLinesWithCrLf()
    {
        TBackupDBForm form;
        form.SetDatabase(m_database);
        form.FileNameE()->setText(m_source->folder() + QStringLiteral("/logged2.fbk"));
        form.VerboseOutputCombo()->setCurrentIndex(1);
        const QString log = m_source->folder() + QStringLiteral("/log.txt");
        form.VerboseFileEdit()->setText(log);
        form.BackupClick();
        QVERIFY(waitForRun(form));
        // The wizard's own lines go to the memo even when the server's output goes to a file.
        QVERIFY(memoLines(form).contains(QStringLiteral("JX: Backup completed")));
        QFile file(log);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        // One of the last things the server says in a backup, so finding it shows that the log was
        // written through to the end and not just begun.
        QVERIFY(text.contains("closing file, committing, and finishing"));
        QVERIFY(text.endsWith("\r\n"));
    }

    // A backup onto the connected database itself, by its name, a link or another spelling, is
    // refused before it runs, with the reason in a box and in the memo; the database keeps its
    // rows and stays usable.
    void backupOntoItsOwnDatabaseIsRefused_data()
    {
        QTest::addColumn<QString>("spelling");
        QTest::newRow("its name") << "name";
        QTest::newRow("a link to it") << "link";
        QTest::newRow("its folder spelled with ..") << "dots";
    }
    void backupOntoItsOwnDatabaseIsRefused()
    {
        QFETCH(QString, spelling);
        BoxCatcher boxes;
        m_database->Connect({});
        // Covers the early return of a failed check. On the normal path the database has already
        // been disconnected further down, before isql opens it, and this runs a second time.
        const auto disconnect = qScopeGuard([this] { m_database->Disconnect(true); });
        QString target = m_source->path();
        if (spelling == QLatin1String("link")) {
            target = m_source->folder() + QStringLiteral("/link to the database.gbk");
            QFile::remove(target);
            QVERIFY(QFile::link(m_source->path(), target));
        } else if (spelling == QLatin1String("dots")) {
            // Goes up from the folder and back into it: for a folder /tmp/abc and a file s.fdb the
            // target is /tmp/abc/../abc/./s.fdb. The text differs from the registered path, while
            // the file is the same one.
            const QString folder = QFileInfo(m_source->folder()).fileName();
            target = m_source->folder() + QStringLiteral("/../") + folder + QStringLiteral("/./") + QFileInfo(m_source->path()).fileName();
        }
        TBackupDBForm form;
        form.SetDatabase(m_database);
        form.FileNameE()->setText(target);
        form.BackupClick();
        // A refused backup reports its end through the same signal as one that ran, and it does so
        // after the click has returned, so the usual wait holds here as well.
        QVERIFY(waitForRun(form));
        const QStringList lines = memoLines(form);
        QVERIFY(!lines.contains(QStringLiteral("JX: Backup completed")));
        QVERIFY2(lines.last().startsWith(QStringLiteral("JX: Backup failed: The backup file ")) && lines.last().contains(QLatin1String("itself")),
                 qPrintable(lines.join(QLatin1Char('\n'))));
        // Nothing was written, and the memo does not say otherwise.
        QVERIFY2(!lines.join(QLatin1Char('\n')).contains(QLatin1String("JX: Writing ")), qPrintable(lines.join(QLatin1Char('\n'))));
        QCOMPARE(boxes.texts().size(), 1);
        QVERIFY(boxes.texts().first().contains(QLatin1String("is the database")));
        // The embedded engine keeps the database to this process while it is connected.
        m_database->Disconnect(true);
        QString output;
        QString error;
        TempDatabase::runIsql({QStringLiteral("-q"), QStringLiteral("-user"), QStringLiteral("SYSDBA"), m_source->path()},
                              QStringLiteral("SET LIST ON; SELECT COUNT(*) AS C FROM T;"), &output, &error);
        QCOMPARE(output.simplified(), QStringLiteral("C 1"));
    }

    // A restore with Replace toward a name the server resolves against its own folder asks the
    // server which file that is, off the window's thread, and stages the run beside it: a cut
    // backup leaves the old database as it was.
    void restoreTowardANameOnlyTheServerResolvesIsStagedBesideItsFile()
    {
        ORV_REQUIRE_SERVER();
        // Without the variable the path is just /server.pid, which does not open, and the test is
        // skipped below.
        const QString pidFile = qEnvironmentVariable("ORV_TEST_SERVER_DIR") + QStringLiteral("/server.pid");
        QFile pid(pidFile);
        if (!pid.open(QIODevice::ReadOnly))
            QSKIP("the test server's process is not known: ORV_TEST_SERVER_DIR is not set (./test sets it)");
        // On Linux /proc/PID/cwd is a link to the process's working folder, against which it
        // resolves relative names. The number is trimmed first, since a line end in it would spoil
        // the path.
        const QString serverFolder =
            QFileInfo(QStringLiteral("/proc/%1/cwd").arg(QString::fromLatin1(pid.readAll().trimmed()))).symLinkTarget();
        QVERIFY(!serverFolder.isEmpty());
        QTemporaryDir folder(serverFolder + QStringLiteral("/orv-forms-XXXXXX"));
        // Qt's permission flags take one hex digit each for owner, user, group and other, so
        // 0x7777 lets everyone read, write and enter. The server may run as another user and has
        // to create the staged file in here.
        QVERIFY(QFile::setPermissions(folder.path(), QFileDevice::Permissions(0x7777)));
        TempDatabase old(QStringLiteral("CREATE TABLE OLD_ONE (ID INTEGER);\nINSERT INTO OLD_ONE VALUES (7);\nCOMMIT;\n"));
        const QString file = folder.filePath(QStringLiteral("old.fdb"));
        QVERIFY(QFile::copy(old.path(), file));
        QVERIFY(QFile::setPermissions(file, QFileDevice::Permissions(0x6666)));
        const QString whole = m_source->folder() + QStringLiteral("/for-cut.fbk");
        QString output;
        QString error;
        QProcess gbak;
        gbak.start(QStringLiteral("gbak"), {QStringLiteral("-b"), QStringLiteral("-user"), QStringLiteral("SYSDBA"),
                                            m_source->path(), whole});
        QVERIFY(gbak.waitForFinished(120000) && gbak.exitCode() == 0);
        QFile wholeFile(whole);
        QVERIFY(wholeFile.open(QIODevice::ReadOnly));
        const QString cut = m_source->folder() + QStringLiteral("/cut.fbk");
        QFile cutFile(cut);
        // The first half of a good backup: it starts like a real one, so the restore begins and
        // then breaks off partway. size() does not depend on how far the file has been read.
        QVERIFY(cutFile.open(QIODevice::WriteOnly) && cutFile.write(wholeFile.readAll().left(wholeFile.size() / 2)) > 0);
        cutFile.close();

        BoxCatcher boxes;
        TRestoreDBForm form;
        form.show();
        // The last part of the folder's name and the file, as in orv-forms-ab12cd/old.fdb. It
        // means something only from the server's working folder, which is why the wizard cannot
        // tell the file by itself.
        const QString name = QFileInfo(folder.path()).fileName() + QStringLiteral("/old.fdb");
        form.FileNameE()->setText(TestServer::connectionString(name));
        form.UserNameE()->setText(TestServer::user());
        form.PasswordE()->setText(TestServer::password());
        form.findChild<QCheckBox*>(QStringLiteral("cbReplaceExisting"))->setChecked(true);
        openFileEditor(&form)->setText(cut);
        form.RestoreClick();
        // The server is asked first: the run has not started, and none other may.
        QVERIFY(!form.isRunning());
        QVERIFY(!form.FinishB()->isEnabled());
        QVERIFY(waitForRun(form));
        const QStringList lines = memoLines(form);
        // The server's answer as the memo gives it: the name as typed, then the full path it
        // stands for. The staged name checked next is built from that full path.
        QVERIFY2(lines.contains(QStringLiteral("JX: %1 stands for %2").arg(name, file)), qPrintable(lines.join('\n')));
        QVERIFY2(std::any_of(lines.cbegin(), lines.cend(),
                             [&](const QString& line) { return line.startsWith(QStringLiteral("JX: Writing ") + file + QStringLiteral(".partial-")); }),
                 qPrintable(lines.join('\n')));
        QVERIFY2(std::any_of(lines.cbegin(), lines.cend(),
                             [](const QString& line) { return line.startsWith(QLatin1String("JX: Restore failed: ")); }),
                 qPrintable(lines.join('\n')));
        // The table exists only in the old database and not in the backup, so reading its row
        // proves that the old file is the one still in place.
        QVERIFY(TempDatabase::runIsql({QStringLiteral("-q"), QStringLiteral("-user"), QStringLiteral("SYSDBA"), file},
                                      QStringLiteral("SET LIST ON; SELECT COUNT(*) AS N FROM OLD_ONE;"), &output, &error));
        QCOMPARE(output.simplified(), QStringLiteral("N 1"));
        // Hidden files are listed too, so that a leftover under a dotted name would show as well.
        QCOMPARE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList{QStringLiteral("old.fdb")});
    }

    // Restore into a connected database: after its own "Disconnect it before the restore?" → Yes
    // the restore waits for the engine to let go of the file (held here a moment longer by an
    // attachment that goes by itself), instead of finding the database in use.
    void restoreRightAfterItsOwnDisconnect()
    {
        TempDatabase target(QStringLiteral("CREATE TABLE OLD_T (ID INTEGER);\nCOMMIT;\n"));
        QVERIFY2(target.isValid(), qPrintable(target.errorText()));
        auto registration = std::make_unique<model::TjxDatabase>();
        registration->setId(8);
        registration->settings().alias = QStringLiteral("Restored over");
        registration->settings().connectionString = target.path();
        registration->settings().userName = QStringLiteral("SYSDBA");
        model::TjxDatabase* database = &shell::RegisteredDatabases().Add(std::move(registration));
        // Disconnecting comes before unregistering, so that a check failing while the database is
        // connected does not take a connected database off the list.
        const auto unregister = qScopeGuard([database] {
            database->Disconnect(true);
            shell::RegisteredDatabases().Unregister(database);
        });
        const QString backup = target.folder() + QStringLiteral("/source.fbk");
        QString output;
        QString error;
        QProcess gbak;
        gbak.start(QStringLiteral("gbak"), {QStringLiteral("-b"), QStringLiteral("-user"), QStringLiteral("SYSDBA"),
                                            m_source->path(), backup});
        QVERIFY(gbak.waitForFinished(120000) && gbak.exitCode() == 0);
        database->Connect({});
        QVERIFY(database->IsConnected());
        // An optional, so that the timer can end the attachment while the variable lives on. The
        // timer fires only when events are processed, which after the click happens in the wait
        // for the run: the file is therefore still held when the restore first wants it.
        std::optional<fb::Attachment> held;
        held.emplace(fb::Attachment::attach(target.path(), {QStringLiteral("user_name=SYSDBA")}));
        QTimer::singleShot(800, [&held] { held.reset(); });

        BoxCatcher boxes;
        TRestoreDBForm form;
        form.show();
        form.SetIntoExisting(true);
        form.SetDatabase(database, true);
        openFileEditor(&form)->setText(backup);
        form.RestoreClick();
        // The question was answered and the database disconnected within the click. The button
        // stays greyed during the wait that follows, so no second restore can be started
        // meanwhile.
        QVERIFY(!database->IsConnected());
        QVERIFY(!form.FinishB()->isEnabled());
        QVERIFY(waitForRun(form));
        const QStringList lines = memoLines(form);
        QVERIFY2(lines.contains(QStringLiteral("JX: Restore completed")), qPrintable(lines.join('\n')));
        QVERIFY2(lines.contains(QStringLiteral("JX: Waiting for the engine to let go of the database")), qPrintable(lines.join('\n')));
        QCOMPARE(boxes.texts().size(), 1); // the question to disconnect
        // The attachment was gone before the run ended: the restore waited for it and did not go
        // around it.
        QVERIFY(!held);
        TempDatabase::runIsql({QStringLiteral("-q"), QStringLiteral("-user"), QStringLiteral("SYSDBA"), target.path()},
                              QStringLiteral("SET LIST ON; SELECT COUNT(*) AS C FROM T; SELECT COUNT(*) AS O FROM RDB$RELATIONS "
                                             "WHERE RDB$RELATION_NAME = 'OLD_T';"),
                              &output, &error);
        // C is the row of T that came from the backup, and O counts the old table among the
        // relations: 1 and 0 mean that the database was replaced and not added to.
        QCOMPARE(output.simplified(), QStringLiteral("C 1 O 0"));
    }

    // A window that keeps the database open (its user's No) keeps it from the restore too: the
    // restore does not start, and says so at once.
    void restoreIntoADatabaseKeptConnectedDoesNotStart()
    {
        TempDatabase target(QStringLiteral("CREATE TABLE OLD_T (ID INTEGER);\nCOMMIT;\n"));
        QVERIFY2(target.isValid(), qPrintable(target.errorText()));
        auto registration = std::make_unique<model::TjxDatabase>();
        registration->setId(9);
        registration->settings().alias = QStringLiteral("Kept");
        registration->settings().connectionString = target.path();
        registration->settings().userName = QStringLiteral("SYSDBA");
        model::TjxDatabase* database = &shell::RegisteredDatabases().Add(std::move(registration));
        const auto unregister = qScopeGuard([database] {
            database->Disconnect(true);
            shell::RegisteredDatabases().Unregister(database);
        });
        database->Connect({});
        KeptWindow window;
        database->AddWindow(&window);
        // Declared after the window and the other guard, so it runs first: the window leaves the
        // list while it still exists, and the Disconnect that follows has no window left to refuse
        // it.
        const auto removeWindow = qScopeGuard([database, &window] { database->RemoveWindow(&window); });

        BoxCatcher boxes;
        TRestoreDBForm form;
        form.show();
        form.SetIntoExisting(true);
        form.SetDatabase(database, true);
        // This file is never made: the restore is given up before it would read its source.
        openFileEditor(&form)->setText(target.folder() + QStringLiteral("/source.fbk"));
        form.RestoreClick();
        // Asked exactly once: the refusal is taken as final, and no second attempt is made to
        // close the window.
        QCOMPARE(window.requests, 1);
        QVERIFY(!form.isRunning());
        QVERIFY(database->IsConnected());
        const QStringList lines = memoLines(form);
        QVERIFY2(!lines.isEmpty() && lines.last() == QStringLiteral("JX: Restore not started: the database stays connected."),
                 qPrintable(lines.join('\n')));
        // Nothing is running, so the button is live again and the user can try once more after
        // closing the window.
        QVERIFY(form.FinishB()->isEnabled());
        QCOMPARE(boxes.texts().size(), 1); // the question to disconnect
    }

    void restoreRefusedByTheServer()
    {
        ORV_REQUIRE_SERVER();
        BoxCatcher boxes;
        TRestoreDBForm form;
        form.show();
        form.FileNameE()->setText(TestServer::connectionString(m_source->folder() + QStringLiteral("/never.fdb")));
        form.UserNameE()->setText(TestServer::user());
        form.PasswordE()->setText(QStringLiteral("wrong password"));
        // The source is not made here either: the login is refused before the server would look
        // for it.
        openFileEditor(&form)->setText(m_source->folder() + QStringLiteral("/x.fbk"));
        form.RestoreClick();
        QVERIFY(waitForRun(form));
        QCOMPARE(memoLines(form).last(), QStringLiteral("JX: Service Manager is unavailable. Cannot start restore."));
        QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Sorry, but Service Manager is unavailable on server [")
                                            + TestServer::host() + QStringLiteral("].")});
        // The whole memo is searched, so that the password typed into the form does not appear in
        // any line, the error's included.
        QVERIFY(!form.OutputM()->toPlainText().contains(QLatin1String("wrong password")));
    }

    void restoreTargetThatCannotBeOpenedHereSaysWhy()
    {
        BoxCatcher boxes;
        TRestoreDBForm form;
        form.show();
        // With the escapes taken away this is \\host\share\x.fdb, a network share's name, which
        // has no meaning as a local file here.
        form.FileNameE()->setText(QStringLiteral("\\\\host\\share\\x.fdb"));
        openFileEditor(&form)->setText(QStringLiteral("/b/x.fbk"));
        form.RestoreClick();
        // Checked without waiting: the refusal comes within the click itself, no run begins, and
        // the reason is already in the memo and in one box.
        QVERIFY(!form.isRunning());
        QVERIFY(memoLines(form).last().startsWith(QLatin1String("JX: Restore failed: ")));
        QCOMPARE(boxes.texts().size(), 1);
    }
};

// Makes a QApplication, which the wizards need as widgets; a main without the GUI part would not
// do here. The include after it brings in the meta-object code of the test class, as the class is
// declared in a source file and not in a header.
QTEST_MAIN(BackupRestoreFormsTest)
#include "tst_backuprestoreforms.moc"
