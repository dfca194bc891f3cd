// The two text editors as windows: the server message-file editor with its commands, dialogs
// and histories, and the UI-text editor on the data folder's copy of the program's texts.
#include "BoxCatcher.h"
#include "kito/DataFolder.h"
#include "shell/CommandRegistry.h"
#include "shell/MessageFile.h"
#include "shell/ui/TjxChildForm.h"
#include "MessageEditorTestFiles.h"
#include "tools/MessageEditorRules.h"
#include "tools/ResourcesEditorRules.h"
#include "tools/ServerMessageFile.h"
#include "tools/ui/MessageEditorDialogs.h"
#include "tools/ui/MessageEditorForm.h"
#include "tools/ui/ResourcesEditorForm.h"
#include "tools/ui/ToolsRegistration.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QLineEdit>
#include <QTreeWidget>

using namespace tools;

using testfiles::readAll;
using testfiles::writeAll;
using testfiles::row;

namespace {

// Writes nothing while ORV_SCREENSHOTS is unset or empty, so an ordinary run leaves no images. A
// failed QVERIFY in here returns from this helper alone: the failure is recorded, but the calling
// test goes on.
void saveScreenshot(QWidget& window, const QString& name)
{
    const QString folder = qEnvironmentVariable("ORV_SCREENSHOTS");
    // The folder has to exist already, because saving a pixmap creates no directories, and a
    // missing one then fails the test.
    if (!folder.isEmpty())
        QVERIFY(window.grab().save(folder + QLatin1Char('/') + name));
}




// Searches the children at every depth and takes the first visible one. The visibility check
// matters because a dialog that was closed can still be a child of its editor. The result is null
// when none is open, so callers check it before use.
template <typename Dialog>
Dialog* openDialog(QWidget* parent)
{
    for (Dialog* dialog : parent->findChildren<Dialog*>())
        if (dialog->isVisible())
            return dialog;
    return nullptr;
}

// Goes through the model's display data, so a test compares what the user reads, such as "F" for
// the number 15 in hexadecimal, and not the stored value.
QString cell(const QTableView* view, int row, int column)
{
    return view->model()->index(row, column).data().toString();
}

// Runs the Resources Editor's command: the editor it shows, or nothing.
ResourcesEditorForm* runResourcesEditor()
{
    // The command hands back no window, so the editor is looked up among the top-level widgets.
    // Checking isVisible() skips one that was closed but is still waiting for its deletion.
    shell::commandRegistry().run(QStringLiteral("JXMessagerA"));
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* found = qobject_cast<ResourcesEditorForm*>(widget); found && found->isVisible())
            return found;
    return nullptr;
}

// A window whose caption is UI text 1, as the program's windows take theirs.
class CaptionedWindow : public shell::TjxChildForm {
public:
    // This title is the text the window must fall back to whenever UI text 1 is empty.
    CaptionedWindow() { setWindowTitle(QStringLiteral("Built-in caption")); }
    void LocalizeControls() override
    {
        // On a second call windowTitle() is the previously localized text and no longer the
        // built-in one. savedTextsReachOpenWindows still expects the built-in caption back at that
        // point, so the fallback cannot simply be the last argument of the latest call.
        setWindowTitle(shell::LocalizedText(this, "caption", 1, windowTitle()));
    }
};

} // namespace

// The tests run in the order of their declaration and share the data folder, the message file and
// the global UI-text file. Edits and histories therefore carry over: the German text saved into
// row 7 by the first editor test is still there for the later ones. Check those traces before
// moving a test or adding one in between.
class TestMessageEditorForms : public QObject {
    Q_OBJECT

    QTemporaryDir m_home;
    // Kept apart from m_home so that a file placed here lies outside the data folder, which
    // resourcesEditorEditsTheOwnCopy needs to tell the installed texts from the copy.
    QTemporaryDir m_files;
    // Path of the server message file. It is set once in initTestCase and loaded again by each
    // openEditor().
    QString m_messages;

    // Starts the editor the way the program does, through its registered command, then fetches the
    // instance and loads m_messages into it. The result is null if the command made no editor.
    // Showing the window is left to the test.
    MessageEditorForm* openEditor()
    {
        shell::commandRegistry().run(QStringLiteral("IBMessagerA"));
        MessageEditorForm* editor = MessageEditorForm::instance();
        if (editor)
            editor->OpenMessages(m_messages);
        return editor;
    }

private slots:
    void initTestCase()
    {
        // Set before the services are registered, so that code asking for the data folder from
        // here on is pointed at the temporary one.
        qputenv("ORVANDALE_HOME", m_home.path().toUtf8());
        registerShellServices();
        m_messages = m_files.filePath(QStringLiteral("firebird.msg"));
        std::vector<ServerMessageRow> rows;
        // Numbers run 5, 10, up to 200, so row r holds the number (r + 1) * 5: row 3 is 20, row 7
        // is 40 and row 19 is 100. The gaps give the tests numbers that lie in range but have no
        // row, such as 7.
        for (int i = 1; i <= 40; ++i)
            rows.push_back(row(i * 5, QStringLiteral("Message text %1").arg(i * 5)));
        // Both fields get the same text, since a row whose text differs from originalText would
        // stand for a changed one.
        rows[3].text = rows[3].originalText = QStringLiteral("Table unknown");
        // The doubled backslashes put the two characters backslash and t, or backslash and n, into
        // the text, not a real TAB or line break.
        rows[7].text = rows[7].originalText = QStringLiteral("first\\tsecond\\nthird");
        writeAll(m_messages, ServerMessageFile::write(QByteArray(16, '\1'), rows));
    }

    // Walks one text through edit, revert and save, and leaves the changed row 7 on disk for the
    // tests after it.
    void editorListsAndChangesTexts()
    {
        MessageEditorForm* editor = openEditor();
        QVERIFY(editor);
        editor->show();
        QCOMPARE(editor->windowTitle(), QStringLiteral("Orvandale Interbase Messages Editor - firebird.msg"));
        QCOMPARE(editor->GetWindowKind(), 19);
        QCOMPARE(editor->list()->model()->rowCount(), 40);
        QCOMPARE(cell(editor->list(), 7, 1), QStringLiteral("first\\tsecond\\nthird"));
        QCOMPARE(editor->selectedRow(), 0);
        // Right after loading there is nothing changed to save or revert and no earlier search to
        // continue, so these three commands start disabled.
        QVERIFY(!editor->command(QStringLiteral("SaveA"))->isEnabled());
        QVERIFY(!editor->command(QStringLiteral("RevertA"))->isEnabled());
        QVERIFY(!editor->command(QStringLiteral("FindNextA"))->isEnabled());
        QVERIFY(editor->command(QStringLiteral("ImportA"))->isEnabled());
        QCOMPARE(editor->command(QStringLiteral("GoToA"))->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_G));

        // Enter opens the text dialog; its memo shows the escapes as a TAB and a line break.
        editor->ShowRow(7);
        // The dialog is looked up right after this call, so the key press has to return while the
        // dialog stays open. A dialog running its own blocking loop would hang the test here.
        QTest::keyClick(editor->list(), Qt::Key_Return);
        auto* dialog = openDialog<MessageTextDialog>(editor);
        QVERIFY(dialog);
        // Row 7 carries the number (7 + 1) * 5 = 40. The title shows that number, not the row's
        // position.
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Message #40"));
        QCOMPARE(dialog->newTextEdit()->toPlainText(), QStringLiteral("first\tsecond\nthird"));
        // This makes 300 + 1 + 3 = 304 characters and turns the count red, while the 19 characters
        // set next turn it black again. The exact length at which the colour changes is not pinned
        // down by this test.
        dialog->newTextEdit()->setPlainText(QString(300, u'x') + QStringLiteral("\nend"));
        QVERIFY(dialog->countLabel()->styleSheet().contains(QStringLiteral("red")));
        dialog->newTextEdit()->setPlainText(QStringLiteral("Erste\tZweite\nDritte"));
        QVERIFY(dialog->countLabel()->styleSheet().contains(QStringLiteral("black")));
        dialog->accept();
        // Accepting turns the TAB and the line break back into escapes for the list. Column 2
        // keeps the text as loaded, which is what a revert goes back to.
        QCOMPARE(cell(editor->list(), 7, 1), QStringLiteral("Erste\\tZweite\\nDritte"));
        QCOMPARE(cell(editor->list(), 7, 2), QStringLiteral("first\\tsecond\\nthird"));
        QVERIFY(!editor->isSaved());
        QVERIFY(editor->command(QStringLiteral("SaveA"))->isEnabled());
        QVERIFY(editor->command(QStringLiteral("RevertA"))->isEnabled());
        saveScreenshot(*editor, QStringLiteral("message-editor.png"));

        // Revert on another changed row, then save the first change.
        editor->ChangeText(3, QStringLiteral("Tabelle unbekannt"));
        // RevertSelected() works on the selected row, so row 3 has to be selected first. The
        // change in row 7 must survive this, as the save below proves.
        editor->ShowRow(3);
        editor->RevertSelected();
        QCOMPARE(cell(editor->list(), 3, 1), QStringLiteral("Table unknown"));
        // Revert follows the selected row: row 3 is back to its loaded text, so the command goes
        // off even though row 7 is still changed.
        QVERIFY(!editor->command(QStringLiteral("RevertA"))->isEnabled());
        QVERIFY(editor->SaveMessages());
        QVERIFY(!editor->command(QStringLiteral("SaveA"))->isEnabled());
        // A successful save leaves a file with the suffix .ori beside the message file.
        // importedRowWithoutNumberRefusesTheSave relies on this when it takes the missing .ori as
        // proof that nothing was saved.
        QVERIFY(QFile::exists(m_messages + QStringLiteral(".ori")));
        const ServerMessageContents saved = ServerMessageFile::read(readAll(m_messages));
        QCOMPARE(saved.rows.size(), size_t(40));
        // The file holds a real TAB and line break. The escapes exist only in the list.
        QCOMPARE(saved.rows[7].originalBytes, QByteArray("Erste\tZweite\nDritte"));
        QCOMPARE(saved.rows[3].originalBytes, QByteArray("Table unknown"));
        QVERIFY(editor->close());
        // The instance need not be gone the moment close() returns, so the check is repeated while
        // events are processed.
        QTRY_VERIFY(!MessageEditorForm::instance());
    }

    void numbersInHexadecimal()
    {
        QPointer<MessageEditorForm> editor = openEditor();
        editor->show();
        const QString exported = m_files.filePath(QStringLiteral("hex.txt"));
        // Calls the header's signal directly in place of a mouse click, which spares the test from
        // working out pixel positions. Section 0 is the number column.
        editor->list()->horizontalHeader()->sectionClicked(0);
        QVERIFY(editor->isHexadecimal());
        QCOMPARE(editor->list()->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Number (HEX)"));
        // Row 2 holds the number 15, which is F in hexadecimal and shows that the cells change
        // along with the heading.
        QCOMPARE(cell(editor->list(), 2, 0), QStringLiteral("F"));
        QVERIFY(!editor->command(QStringLiteral("ExportA"))->isEnabled());
        // Calling the method directly has to be refused too, not just the disabled command, and
        // the refusal must leave no empty file behind.
        QVERIFY(!editor->ExportMessages(exported));
        QVERIFY(!QFile::exists(exported));
        editor->ToggleNumberBase();
        QCOMPARE(cell(editor->list(), 2, 0), QStringLiteral("15"));
        QVERIFY(editor->command(QStringLiteral("ExportA"))->isEnabled());
        QCOMPARE(editor->list()->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Number (DEC)"));
        QVERIFY(editor->ExportMessages(exported));
        // An exported line is the decimal number, one blank, the text, then CR LF. Rows 0 and 1
        // were not edited by the earlier test, so their texts are still the generated ones.
        QVERIFY(readAll(exported).startsWith("5 Message text 5\r\n10 Message text 10\r\n"));
        editor->close();
    }

    void goToAndFindDialogs()
    {
        // Collects the texts of the message boxes in the order they appear. The checks below use
        // value(n), which gives an empty string when a box did not come, so a missing box fails
        // the comparison and does not crash.
        BoxCatcher boxes;
        QPointer<MessageEditorForm> editor = openEditor();
        editor->show();
        editor->command(QStringLiteral("GoToA"))->trigger();
        auto* goTo = openDialog<MessageGoToDialog>(editor);
        QVERIFY(goTo);
        goTo->combo()->setCurrentText(QStringLiteral("0"));
        QTest::keyClick(goTo->combo()->lineEdit(), Qt::Key_Return); // Enter asks OK once
        // Comparing the whole list, and not just its first entry, also proves that Enter raised a
        // single box.
        QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Message number must be between 1 and 200!")});
        // A number out of range keeps the dialog open for another try, whereas 7, which is in
        // range but has no row, closes it below.
        QVERIFY(goTo->isVisible());
        goTo->combo()->setCurrentText(QStringLiteral("201"));
        goTo->accept();
        QCOMPARE(boxes.texts().value(1), QStringLiteral("Message number must be between 1 and 200!"));
        goTo->combo()->setCurrentText(QStringLiteral("7"));
        goTo->accept();
        QCOMPARE(boxes.texts().value(2), QStringLiteral("Message number 7 not found!"));
        QTRY_VERIFY(!openDialog<MessageGoToDialog>(editor));
        editor->command(QStringLiteral("GoToA"))->trigger();
        goTo = openDialog<MessageGoToDialog>(editor);
        QVERIFY(goTo);
        // The number 7 was remembered although no row has it. The refused entries 0 and 201 were
        // not, as the history file shows further down.
        QCOMPARE(goTo->combo()->itemText(0), QStringLiteral("7")); // the history came back
        goTo->combo()->setCurrentText(QStringLiteral("100"));
        goTo->accept();
        // The number 100 stands in row 100 / 5 - 1 = 19. The search below starts from this
        // selection.
        QCOMPARE(editor->selectedRow(), 19);
        // The newest entry comes first.
        QCOMPARE(LoadHistoryFile(kito::dataFilePath(QStringLiteral("LocalizeGoto.lst"))),
                 (QStringList{QStringLiteral("100"), QStringLiteral("7")}));

        editor->command(QStringLiteral("FindA"))->trigger();
        auto* find = openDialog<MessageFindDialog>(editor);
        QVERIFY(find);
        QVERIFY(find->windowFlags() & Qt::WindowStaysOnTopHint);
        // Typed in lower case while the rows say "Message text", so the hit depends on the search
        // ignoring case by default.
        find->combo()->setCurrentText(QStringLiteral("message text 1"));
        find->accept();
        QCOMPARE(editor->selectedRow(), 20); // "Message text 105", after the selected row
        QVERIFY(editor->command(QStringLiteral("FindNextA"))->isEnabled());
        editor->command(QStringLiteral("FindNextA"))->trigger();
        // Find Next goes on from the hit: row 21 is number 110, and "Message text 110" contains
        // the search string as well.
        QCOMPARE(editor->selectedRow(), 21);
        QVERIFY(LoadHistoryFile(kito::dataFilePath(QStringLiteral("LocalizeFind.lst")))
                    .contains(QStringLiteral("message text 1")));
        // The next lines go on using the pointer from the first search, so this step relies on the
        // find dialog outliving accept() and being shown again by the command.
        editor->command(QStringLiteral("FindA"))->trigger();
        find->combo()->setCurrentText(QStringLiteral("nowhere"));
        find->accept();
        QCOMPARE(boxes.texts().last(), QStringLiteral("Search string \"nowhere\" not found!"));
        // Remembered so that the cancelled search can be shown to raise no further box.
        const qsizetype shown = boxes.texts().size();
        editor->command(QStringLiteral("FindA"))->trigger();
        find = openDialog<MessageFindDialog>(editor);
        QVERIFY(find);
        find->combo()->setCurrentText(QStringLiteral("message text 1"));
        QTest::keyClick(find->caseSensitive(), Qt::Key_Escape); // Esc from any control cancels
        QTRY_VERIFY(!find->isVisible());
        QCOMPARE(find->result(), int(QDialog::Rejected));
        QCOMPARE(boxes.texts().size(), shown);
        editor->close();
    }

    // The find box searches what was typed: an earlier entry in another case neither completes
    // it nor takes its place.
    void findSearchesTheTypedText()
    {
        // The history entry is seeded in lower case and the search made case-sensitive. No row
        // contains either spelling in that case, so both would fail: it is the string quoted in
        // the box that tells which one was searched.
        BoxCatcher boxes;
        QVERIFY(SaveHistoryFile(kito::dataFilePath(QStringLiteral("LocalizeFind.lst")), {QStringLiteral("message text 1")}));
        QPointer<MessageEditorForm> editor = openEditor();
        editor->show();
        editor->command(QStringLiteral("FindA"))->trigger();
        auto* find = openDialog<MessageFindDialog>(editor);
        QVERIFY(find);
        find->caseSensitive()->setChecked(true);
        QLineEdit* text = find->combo()->lineEdit();
        text->clear();
        // Real key presses are needed here, because setCurrentText() would bypass the completion
        // that this test is about.
        QTest::keyClicks(text, QStringLiteral("MESSAGE TEXT"));
        QTest::keyClick(text, Qt::Key_Return);
        QTRY_COMPARE(boxes.texts().value(0), QStringLiteral("Search string \"MESSAGE TEXT\" not found!"));
        editor->close();
    }

    void importedRowWithoutNumberRefusesTheSave()
    {
        BoxCatcher boxes;
        QPointer<MessageEditorForm> editor = openEditor();
        editor->show();
        const QByteArray before = readAll(m_messages);
        // The first editor test left this file behind. Without removing it, its absence could not
        // prove below that the refused save touched nothing.
        QFile::remove(m_messages + QStringLiteral(".ori"));
        const QString text = m_files.filePath(QStringLiteral("import.txt"));
        // Three lines for three cases: an ordinary one, one with no number, and one with a text of
        // 1200 characters that the import must not cut.
        writeAll(text, "5 five\r\nnonumber\r\n15 " + QByteArray(1200, 'y') + "\r\n");
        QVERIFY(editor->ImportMessages(text));
        // The import replaces the 40 loaded rows and does not add to them. The line without a
        // number is kept as a row, so that the user can see it and the save can name it.
        QCOMPARE(editor->list()->model()->rowCount(), 3);
        QCOMPARE(cell(editor->list(), 2, 1).size(), 1200);
        QVERIFY(editor->command(QStringLiteral("SaveA"))->isEnabled());
        QVERIFY(!editor->SaveMessages());
        // The message counts rows from 1 and the list from 0, so "Row 2" is selected row 1. The
        // refusal also moves the selection there.
        QVERIFY2(boxes.texts().value(0).startsWith(QStringLiteral("Row 2: the message number \"\"")),
                 qPrintable(boxes.texts().value(0)));
        QCOMPARE(editor->selectedRow(), 1);
        QCOMPARE(readAll(m_messages), before);
        QVERIFY(!QFile::exists(m_messages + QStringLiteral(".ori")));

        // Closing with the unsaved rows asks; No closes without saving.
        boxes.answer = kito::ModalResult::No;
        QVERIFY(editor->close());
        QCOMPARE(boxes.texts().last(), QStringLiteral("The messages were changed. Save them?"));
        QCOMPARE(readAll(m_messages), before);
    }

    void resourcesEditorEditsTheOwnCopy()
    {
        BoxCatcher boxes;
        // The installed texts, outside the data folder.
        const QString installed = m_files.filePath(QStringLiteral("Orvandale.lng"));
        shell::MessageFile writer;
        // The records are numbered by their position, 0 to 2, and their ids are separate values:
        // the third record has id 7 but appears in the list as 2.
        QVERIFY(writer.WriteLanguageFile(installed, 0, {{0x00030002u, QStringLiteral("&File")},
                                                        {0, QStringLiteral("&Edit")},
                                                        {7, QStringLiteral("&Help")}}));
        QVERIFY(shell::GlobalMessageFile().open(installed));

        // The global file is open on the installed texts at this point. Starting the editor has to
        // move it to the data folder's copy, which the path check below confirms.
        shell::commandRegistry().run(QStringLiteral("JXMessagerA"));
        auto* editor = qobject_cast<ResourcesEditorForm*>(QApplication::activeModalWidget());
        // Falls back to the top-level widgets in case the platform reports no active modal widget.
        // QVERIFY then still catches an editor that never opened.
        if (!editor)
            for (QWidget* widget : QApplication::topLevelWidgets())
                if (auto* found = qobject_cast<ResourcesEditorForm*>(widget))
                    editor = found;
        QVERIFY(editor);
        QPointer<ResourcesEditorForm> alive = editor;
        QVERIFY(editor->isModal());
        QCOMPARE(shell::GlobalMessageFile().path(), kito::dataFilePath(QStringLiteral("Orvandale.lng")));
        // Loading may finish after the window is up, so the list is read only once isLoaded()
        // turns true.
        QTRY_VERIFY(editor->isLoaded());
        QCOMPARE(editor->list()->topLevelItemCount(), 3);
        QCOMPARE(editor->list()->topLevelItem(2)->text(0), QStringLiteral("2"));
        QCOMPARE(editor->memo()->toPlainText(), QStringLiteral("&File"));
        QVERIFY(!editor->saveAction()->isEnabled());

        editor->list()->setCurrentItem(editor->list()->topLevelItem(1));
        QCOMPARE(editor->memo()->toPlainText(), QStringLiteral("&Edit"));
        // Selecting another row fills the memo, and that must not count as an edit by the user.
        QVERIFY(!editor->saveAction()->isEnabled());
        // The list shows the outer blanks as typed. They are gone only in the saved file, where
        // the text reads "&Bearbeiten".
        editor->memo()->setPlainText(QStringLiteral("  &Bearbeiten  "));
        QVERIFY(editor->saveAction()->isEnabled());
        QCOMPARE(editor->list()->topLevelItem(1)->text(1), QStringLiteral("  &Bearbeiten  "));
        // Ctrl+Shift+Down moves to the next row while the focus stays in the memo, so texts can be
        // worked through without leaving it.
        QTest::keyClick(editor->memo(), Qt::Key_Down, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(editor->list()->currentItem(), editor->list()->topLevelItem(2));
        // Insert appends a row at the end and selects it. With three rows present the new one gets
        // number 3.
        QTest::keyClick(editor->list(), Qt::Key_Insert);
        QCOMPARE(editor->list()->topLevelItemCount(), 4);
        QCOMPARE(editor->list()->currentItem()->text(0), QStringLiteral("3"));
        editor->memo()->setPlainText(QStringLiteral("&Window"));
        const int russian = CharsetIndex(204);
        editor->charsetCombo()->setCurrentIndex(russian);
        // setCurrentIndex() does not emit activated(), which Qt reserves for a choice made by the
        // user, so the signal is emitted by hand.
        emit editor->charsetCombo()->activated(russian);
        editor->list()->setCurrentItem(editor->list()->topLevelItem(1));
        saveScreenshot(*editor, QStringLiteral("resources-editor.png"));

        // An archive: the export leaves out nothing but blank texts; the import sets known rows.
        const QString archive = m_files.filePath(QStringLiteral("texts.lna"));
        QVERIFY(editor->ExportArchive(archive));
        QCOMPARE(ReadLanguageArchive(readAll(archive), 0).records.size(), size_t(4));
        // Records match rows by position. The three blank ones leave rows 0 to 2 alone, which is
        // why "&Bearbeiten" survives to the save, and the fourth gives row 3 both its text and the
        // id 9.
        QByteArray other = WriteLanguageArchive({{0, QString()}, {0, QString()}, {0, QString()}, {9, QStringLiteral("&Fenster")}});
        // The length 15 is passed explicitly because the bytes contain zeros, which would end an
        // ordinary C string early.
        other.append(QByteArray("\5\0\0\0\0\0\0\0\x40\0\0\0abc", 15)); // cut short
        QVERIFY(!editor->ImportArchive(m_files.filePath(QStringLiteral("missing.lna"))));
        writeAll(archive, other);
        QVERIFY(!editor->ImportArchive(archive));
        QVERIFY(boxes.texts().last().contains(QStringLiteral("ends inside the text")));
        // The import reports failure, yet the complete records before the cut have been applied. A
        // false result does not mean an unchanged list.
        QCOMPARE(editor->list()->topLevelItem(3)->text(1), QStringLiteral("&Fenster"));

        // Closing asks, and Yes saves the whole file.
        boxes.answer = kito::ModalResult::Yes;
        QVERIFY(editor->close());
        QTRY_VERIFY(!alive);
        QCOMPARE(boxes.texts().last(), QStringLiteral("The content was changed. Save it?"));
        const QByteArray saved = readAll(kito::dataFilePath(QStringLiteral("Orvandale.lng")));
        // Both bytes have to carry the charset number chosen in the combo box, not its index in
        // the list.
        QCOMPARE(quint8(saved.at(12)), quint8(204));
        QCOMPARE(quint8(saved.at(13)), quint8(204));
        // The global file already serves the new texts after the save, with no reopening by the
        // test. Row 0 still has the id it was loaded with.
        const std::vector<shell::MessageFile::Message> texts = shell::GlobalMessageFile().ReadMessages();
        QCOMPARE(texts.size(), size_t(4));
        QCOMPARE(texts[0].id, 0x00030002u);
        QCOMPARE(texts[1].text, QStringLiteral("&Bearbeiten"));
        QCOMPARE(texts[3].text, QStringLiteral("&Fenster"));
        QCOMPARE(texts[3].id, 9u);
        // UI texts are asked for by position: 1 is the second record, although its id is 0.
        QCOMPARE(shell::GetMessageText(1, QString()), QStringLiteral("&Bearbeiten"));
        // The installed file is untouched.
        QCOMPARE(writer.ReadMessages().at(1).text, QStringLiteral("&Edit"));
        shell::GlobalMessageFile().close();
    }

    // Saved texts reach the open windows at once, and a text emptied gives the built-in back.
    void savedTextsReachOpenWindows()
    {
        BoxCatcher boxes;
        // Text 1 is left empty on purpose, so that the window starts with its built-in caption.
        QVERIFY(shell::GlobalMessageFile().WriteLanguageFile(kito::dataFilePath(QStringLiteral("Orvandale.lng")), 0,
                                                             {{0, QStringLiteral("&File")}, {0, QString()}}));
        auto* window = new CaptionedWindow;
        window->setAttribute(Qt::WA_DeleteOnClose);
        QPointer<CaptionedWindow> windowAlive = window;
        window->show();
        QCOMPARE(window->windowTitle(), QStringLiteral("Built-in caption"));

        ResourcesEditorForm* editor = runResourcesEditor();
        QVERIFY(editor);
        QPointer<ResourcesEditorForm> alive = editor;
        QTRY_VERIFY(editor->isLoaded());
        // Row 1 is UI text 1, the one CaptionedWindow asks for.
        editor->list()->setCurrentItem(editor->list()->topLevelItem(1));
        editor->memo()->setPlainText(QStringLiteral("Überschrift"));
        editor->saveAction()->trigger();
        // Compared without waiting for events, so the open windows must have been updated by the
        // time the save action returns.
        QCOMPARE(window->windowTitle(), QStringLiteral("Überschrift"));
        // A text of nothing but blanks counts as empty, hence the return to the built-in caption.
        editor->memo()->setPlainText(QStringLiteral("   "));
        editor->saveAction()->trigger();
        QCOMPARE(window->windowTitle(), QStringLiteral("Built-in caption"));
        editor->memo()->setPlainText(QStringLiteral("Caption once closed"));
        // This change is left unsaved, so closing asks, and the save made by answering Yes must
        // reach the open window too.
        boxes.answer = kito::ModalResult::Yes;
        QVERIFY(editor->close());
        QTRY_VERIFY(!alive);
        QCOMPARE(window->windowTitle(), QStringLiteral("Caption once closed"));
        window->CloseSilently = true;
        window->close();
        QTRY_VERIFY(!windowAlive);
        shell::GlobalMessageFile().close();
    }

    // Without any message file the editor starts from the program's own texts, numbered as the
    // program asks for them; an import names the texts it has no row for and leaves Save off
    // when it took none.
    void freshInstallStartsFromTheProgramsOwnTexts()
    {
        BoxCatcher boxes;
        // Closed first so that the file is not held open while it is being removed.
        shell::GlobalMessageFile().close();
        QFile::remove(kito::dataFilePath(QStringLiteral("Orvandale.lng")));
        // The highest number asked for so far in this run, or 0 if there was none. The checks
        // count from it because the earlier tests and windows have already added texts of their
        // own.
        const int last = shell::BuiltInMessageTexts().empty() ? 0 : shell::BuiltInMessageTexts().rbegin()->first;
        // Asking for a text that no file provides returns the given one and also records it, and
        // the editor's list is built from these records.
        QCOMPARE(shell::GetMessageText(last + 2, QStringLiteral("&Tools")), QStringLiteral("&Tools"));
        QCOMPARE(shell::GetMessageText(last + 4, QStringLiteral("&Help")), QStringLiteral("&Help"));

        ResourcesEditorForm* editor = runResourcesEditor();
        QVERIFY(editor);
        QPointer<ResourcesEditorForm> alive = editor;
        QTRY_VERIFY(editor->isLoaded());
        // Rows run from 0 to last + 4 without gaps. With last = 10, the numbers 12 and 14 were
        // asked for, the list has 15 rows, and row 13 is there but empty.
        QCOMPARE(editor->list()->topLevelItemCount(), last + 5);
        QCOMPARE(editor->list()->topLevelItem(last + 2)->text(1), QStringLiteral("&Tools"));
        QCOMPARE(editor->list()->topLevelItem(last + 3)->text(1), QString());
        QCOMPARE(editor->list()->topLevelItem(last + 4)->text(0), QString::number(last + 4));
        QCOMPARE(editor->list()->topLevelItem(last + 4)->text(1), QStringLiteral("&Help"));
        QVERIFY(!editor->saveAction()->isEnabled());

        const QString archive = m_files.filePath(QStringLiteral("beyond.lna"));
        // Gives the positions 0 to last + 6, with a text in the last one alone. The list ends at
        // last + 4, so that text has no row. The blank record at last + 5 has none either but is
        // not counted, hence "1" in the message.
        std::vector<shell::MessageFile::Message> far(size_t(last + 7));
        far.back().text = QStringLiteral("Nirgends");
        writeAll(archive, WriteLanguageArchive(far));
        QVERIFY(!editor->ImportArchive(archive));
        QCOMPARE(boxes.texts().last(), QStringLiteral("1 of the archive's texts were not taken: the list has no message "
                                                      "numbered %1.").arg(last + 6));
        QVERIFY(!editor->saveAction()->isEnabled());

        QVERIFY(editor->close());
        QTRY_VERIFY(!alive);
        shell::GlobalMessageFile().close();
    }
};

// The tests create widgets, so they need the full QApplication that this macro sets up.
QTEST_MAIN(TestMessageEditorForms)
#include "tst_messageeditorforms.moc"
