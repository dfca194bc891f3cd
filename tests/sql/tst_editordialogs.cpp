// The editor options dialog and the keyboard template editor offscreen: the colour page's
// defaults and the sample, Cancel against OK on an open editor, the size and delay boxes; adding,
// renaming, checking and deleting templates, and the save however the dialog closes.
#include "kito/ui/KtVCLUtils.h"
#include "model/Options.h"
#include "sql/KeyTemplates.h"
#include "sql/SharedHighlighter.h"
#include "sql/ui/EditorOptionsDialog.h"
#include "sql/ui/HighlightPalette.h"
#include "sql/ui/KeyTemplateEditor.h"
#include "sql/ui/SqlLexer.h"
#include "sql/ui/TEditFrame.h"
#include "sql/ui/TSQLMemo.h"
#include "sql/ui/TypingAids.h"
#include "support/BoxAnswers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QDoubleSpinBox>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

using namespace sql;
using model::EditorElement;

namespace {

// Reads from the memo's own lexer, so a test sees the colours that editor paints with, not the
// ones the options hold.
QColor attributeColor(TSQLMemo& memo, SqlSynKind kind, bool background)
{
    const HighlightAttributes attributes = memo.sqlLexer()->attributes(kind);
    return background ? attributes.background : attributes.foreground;
}

// Packs red into the lowest byte, then green, then blue, as the scheme stores colours; alpha is
// dropped. Navy (0, 0, 128) becomes 0x800000 and pure red becomes 0x0000FF.
model::Color schemeValue(const QColor& color)
{
    return model::Color(color.red()) | (model::Color(color.green()) << 8) | (model::Color(color.blue()) << 16);
}

} // namespace

// The tests work on process-wide state: the global options, the shared highlighter colours and the
// global template list. init() puts these back before each test, so no test may count on what
// another one left. m_folder lives as long as the test object and is shared by the template tests.
class tst_EditorDialogs : public QObject {
    Q_OBJECT
private slots:
    void init();
    void defaultBackgroundReachesElementsThatUseIt();
    void selectedTextShowsItsColoursInTheSample();
    void cancelChangesNothingOkRecoloursOpenEditors();
    void sizeAndDelayBoxes();
    void syntaxHighlightOffPaintsPlainText();

    void addRenameAndExpand();
    void uncheckedTemplateIsStoredDisabledWhateverCloses();
    void nameChecks_data();
    void nameChecks();
    void deletingTheOnlyTemplate();

private:
    QTemporaryDir m_folder;
};

// Qt Test calls this before every test function and again before each data row, which is why the
// one template added by nameChecks() does not pile up from row to row.
void tst_EditorDialogs::init()
{
    model::Options& options = model::GlobalOptions();
    options = model::Options();
    options.EditorColors[size_t(EditorElement::Default)].background = 0xFFFFFF;
    options.EditorColors[size_t(EditorElement::Default)].foreground = 0x000000;
    // Comment follows the default background while String keeps its own yellow. The background
    // test needs one element of each sort.
    auto& comment = options.EditorColors[size_t(EditorElement::Comment)];
    comment.useDefaultBackground = true;
    comment.background = 0xFFFFFF;
    auto& string = options.EditorColors[size_t(EditorElement::String)];
    string.useDefaultBackground = false;
    string.background = 0x00FFFF; // yellow
    // The foreground comes first, then the background: white on 0x800000, which is navy (0, 0,
    // 128) because blue is the high byte. The sample test looks for exactly this navy.
    options.EditorColors[size_t(EditorElement::SelectedText)] = {0xFFFFFF, 0x800000, {}, false, false};
    // Must follow the assignments above: changing the options alone does not recolour anything,
    // this call hands them to the shared highlighter.
    applySharedHighlighterColors();
    KeyTemplates().Clear();
    // The folder outlives a single test, so a file saved by an earlier one would still be there.
    // The result is ignored because the file may not exist.
    QFile::remove(m_folder.filePath(QStringLiteral("templates.dat")));
}

void tst_EditorDialogs::defaultBackgroundReachesElementsThatUseIt()
{
    TEditorOptionsForm dialog;
    dialog.selectElement(0);
    const QColor navy(0, 0, 128);
    // The first argument picks the background when true and the foreground when false;
    // useDefaultBox() and colorButton() take the same flag.
    dialog.setElementColor(true, navy);
    QCOMPARE(attributeColor(*dialog.sample(), SqlSynKind::Comment, true), navy);
    QCOMPARE(attributeColor(*dialog.sample(), SqlSynKind::String, true), QColor(Qt::yellow));
    // The blank part of a line is painted in the default background too.
    QCOMPARE(attributeColor(*dialog.sample(), SqlSynKind::EndOfLine, true), navy);
    // The inherited colour is also written into the Comment entry of the dialog's working copy,
    // not just worked out while painting.
    QCOMPARE(dialog.workingScheme()[size_t(EditorElement::Comment)].background, schemeValue(navy));
    // Only the dialog's copy changed.
    QCOMPARE(model::GlobalOptions().EditorColors[size_t(EditorElement::Comment)].background, model::Color(0xFFFFFF));
}

void tst_EditorDialogs::selectedTextShowsItsColoursInTheSample()
{
    TEditorOptionsForm dialog;
    dialog.show();
    // The test reads painted pixels and text positions further down, so the window has to be on
    // screen first.
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    dialog.selectElement(9);
    TSQLMemo& sample = *dialog.sample();
    QVERIFY(sample.hasSelectedText());
    QCOMPARE(sample.selectedText().size(), 25);
    // Selected text has colours of its own and cannot follow the default background, so its box is
    // greyed out.
    QVERIFY(!dialog.useDefaultBox(true)->isEnabled());
    QCOMPARE(dialog.colorButton(true)->property("color").value<QColor>(), QColor(0, 0, 128));
    // A blank inside the selection ("create procedure": position 6) is painted in entry 9's background.
    const int x0 = int(sample.SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0L, 6L));
    // The left edge of position 7 is the right edge of the character at position 6. The point
    // halfway between them lies inside the blank, where no glyph can cover the background.
    const int x1 = int(sample.SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0L, 7L));
    const int y = int(sample.SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0L, 6L));
    const int height = int(sample.SendScintilla(QsciScintillaBase::SCI_TEXTHEIGHT, 0L));
    const QImage image = sample.viewport()->grab().toImage();
    QCOMPARE(QColor(image.pixel((x0 + x1) / 2, y + height / 2)), QColor(0, 0, 128));
    // The sample is selected only while the selected-text entry is being edited; any other choice
    // here has to clear it, or the selection would hide the element's own colours.
    dialog.selectElement(1);
    QVERIFY(!sample.hasSelectedText());
}

void tst_EditorDialogs::cancelChangesNothingOkRecoloursOpenEditors()
{
    // Stands for an editor that was already open before the dialog; it must ignore Cancel and
    // follow OK without being made again.
    TEditFrame frame;
    TSQLMemo& editor = *frame.EditM;
    QVERIFY(editor.sqlLexer());
    const QColor before = attributeColor(editor, SqlSynKind::ReservedWord, false);
    const model::ColorScheme scheme = model::GlobalOptions().EditorColors;
    {
        TEditorOptionsForm dialog;
        dialog.selectElement(int(EditorElement::SqlKeyword));
        // Unticked first so that the keyword's own foreground counts instead of the default one.
        dialog.useDefaultBox(false)->setChecked(false);
        dialog.setElementColor(false, Qt::red);
        // The sample follows the change at once, before either button is pressed.
        QCOMPARE(attributeColor(*dialog.sample(), SqlSynKind::ReservedWord, false), QColor(Qt::red));
        dialog.reject();
    }
    QCOMPARE(attributeColor(editor, SqlSynKind::ReservedWord, false), before);
    QVERIFY(model::GlobalOptions().EditorColors == scheme);
    {
        TEditorOptionsForm dialog;
        // A new dialog starts from the global options, so the red dropped by the first one must
        // not show up here.
        QCOMPARE(dialog.workingScheme()[size_t(EditorElement::SqlKeyword)].foreground,
                 scheme[size_t(EditorElement::SqlKeyword)].foreground);
        dialog.selectElement(int(EditorElement::SqlKeyword));
        dialog.useDefaultBox(false)->setChecked(false);
        dialog.setElementColor(false, Qt::red);
        dialog.accept();
    }
    QCOMPARE(attributeColor(editor, SqlSynKind::ReservedWord, false), QColor(Qt::red));
    QCOMPARE(model::GlobalOptions().EditorColors[size_t(EditorElement::SqlKeyword)].foreground, model::Color(0x0000FF));
    // An editor made afterwards reads the same colours.
    TEditFrame later;
    QCOMPARE(attributeColor(*later.EditM, SqlSynKind::ReservedWord, false), QColor(Qt::red));
}

void tst_EditorDialogs::sizeAndDelayBoxes()
{
    TEditorOptionsForm dialog;
    dialog.fontSizeBox()->setCurrentText(QStringLiteral("abc"));
    // Text that is not a number gives size 10 instead of an error or zero.
    QCOMPARE(dialog.fontSize(), 10);
    QCOMPARE(dialog.samplePanel()->font().pointSize(), 10);
    dialog.fontSizeBox()->setCurrentText(QStringLiteral("14"));
    QCOMPARE(dialog.sample()->sqlLexer()->font(int(SqlSynKind::Identifier)).pointSize(), 14);
    // Goes from a valid 14 back to bad text. The size saved below is 10, so the last valid entry
    // is not kept.
    dialog.fontSizeBox()->setCurrentText(QStringLiteral("abc"));
    // The box is in seconds and the option in whole milliseconds: 1.5 gives 1500.
    dialog.delayBox()->setValue(1.5);
    QCOMPARE(dialog.codeInsightDelay(), 1500);
    dialog.delayBox()->setValue(0.7);
    // 0.7 has no exact binary form; the conversion must still end at 700 and not be cut to 699.
    QCOMPARE(dialog.codeInsightDelay(), 700);
    dialog.delayBox()->setValue(1.5);
    dialog.accept();
    QCOMPARE(model::GlobalOptions().EditorFontSize, 10);
    QCOMPARE(model::GlobalOptions().CodeInsightDelay, 1500);
}

void tst_EditorDialogs::syntaxHighlightOffPaintsPlainText()
{
    model::GlobalOptions().EditorSyntaxHighlight = false;
    // Applied before the frame is made, so the editor starts with plain black on white and no bold
    // keywords.
    applySharedHighlighterColors();
    TEditFrame frame;
    const HighlightAttributes keyword = frame.EditM->sqlLexer()->attributes(SqlSynKind::ReservedWord);
    QVERIFY(!keyword.bold);
    QCOMPARE(keyword.foreground, QColor(Qt::black));
    QCOMPARE(attributeColor(*frame.EditM, SqlSynKind::String, true), QColor(Qt::white));
    // Turning it on again recolours the frame already open, and the yellow comes back: the plain
    // look did not overwrite the stored scheme.
    model::GlobalOptions().EditorSyntaxHighlight = true;
    applySharedHighlighterColors();
    QCOMPARE(attributeColor(*frame.EditM, SqlSynKind::String, true), QColor(Qt::yellow));
}

void tst_EditorDialogs::addRenameAndExpand()
{
    testsupport::BoxAnswers boxes;
    {
        TKeyTemplateForm dialog(m_folder.path());
        // The name is trimmed and upper-cased before it is stored: " sel " becomes "SEL".
        QVERIFY(dialog.addTemplate(QStringLiteral(" sel ")));
        QCOMPARE(KeyTemplates().Count(), 1);
        QCOMPARE(KeyTemplates().GetItem(0).Name, QStringLiteral("SEL"));
        QCOMPARE(dialog.list()->currentItem()->text(0), QStringLiteral("SEL"));
        dialog.expansion()->setText(QStringLiteral("SELECT * FROM\r\n"));
        // Typing goes straight into the global list, without waiting for OK, and the line end at
        // the tail is dropped.
        QCOMPARE(KeyTemplates().GetItem(0).Text, QStringLiteral("SELECT * FROM"));
        QVERIFY(dialog.addTemplate(QStringLiteral("upd")));
        QVERIFY(boxes.texts.isEmpty());
        // Adding sel again selects the existing item and says why.
        QVERIFY(!dialog.addTemplate(QStringLiteral("sel")));
        QCOMPARE(boxes.texts, QStringList{QStringLiteral("Template with the same name already exists!")});
        QCOMPARE(dialog.list()->currentItem()->text(0), QStringLiteral("SEL"));
        QCOMPARE(dialog.expansion()->text(), QStringLiteral("SELECT * FROM"));
        // F2 renames.
        dialog.list()->setFocus();
        QVERIFY(dialog.editAction()->isEnabled());
        // The refused duplicate above left SEL selected, so this renames item 0 and leaves UPD
        // alone.
        QVERIFY(dialog.renameSelected(QStringLiteral("sf")));
        QCOMPARE(KeyTemplates().GetItem(0).Name, QStringLiteral("SF"));
        dialog.accept();
    }
    // A separate list loaded from the folder, so the checks see what was saved to disk and not the
    // global list the dialog worked on.
    TjxKeyTemplates stored;
    QVERIFY(stored.LoadFromFile(m_folder.path()));
    QCOMPARE(stored.Count(), 2);
    QCOMPARE(stored.GetItem(0).Name, QStringLiteral("SF"));

    TEditFrame frame;
    TypingAids aids(frame);
    frame.SetText(QStringLiteral("SEL"));
    frame.EditM->setCursorPosition(0, 3);
    // The old name must no longer expand. The caret stands right behind the word, which is where
    // the expansion looks for a name.
    QVERIFY(!aids.expandTemplate());
    // Lower case on purpose: "sf" has to find the template stored as "SF".
    frame.SetText(QStringLiteral("sf"));
    frame.EditM->setCursorPosition(0, 2);
    QVERIFY(aids.expandTemplate());
    QVERIFY2(frame.GetText().startsWith(QLatin1String("SELECT * FROM")), qPrintable(frame.GetText()));
}

void tst_EditorDialogs::uncheckedTemplateIsStoredDisabledWhateverCloses()
{
    QVERIFY(KeyTemplates().Add({QStringLiteral("INS"), QStringLiteral("INSERT INTO"), true}));
    {
        TKeyTemplateForm dialog(m_folder.path());
        dialog.show();
        dialog.setCaseChoice(2);
        dialog.list()->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
        // Unticking reaches the global list at once; closing only has to save it.
        QVERIFY(!KeyTemplates().GetItem(0).Enabled);
        // The title bar's close button.
        dialog.close();
    }
    // Closing without OK keeps the case choice as well as the templates.
    QCOMPARE(model::GlobalOptions().TemplateCase, 2);
    TjxKeyTemplates stored;
    QVERIFY(stored.LoadFromFile(m_folder.path()));
    QCOMPARE(stored.Count(), 1);
    QVERIFY(!stored.GetItem(0).Enabled);
}

// An empty message means that no box may appear, so a blank name is refused silently. The letter
// "a" takes one byte, so 20 of them just fit and 21 are refused with a message that names the
// limit.
void tst_EditorDialogs::nameChecks_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("added");
    QTest::addColumn<QString>("message");
    QTest::newRow("blank") << QStringLiteral("   ") << false << QString();
    QTest::newRow("twenty bytes") << QString(20, u'a') << true << QString();
    QTest::newRow("over twenty bytes") << QString(21, u'a') << false << QStringLiteral("20");
    QTest::newRow("taken, in another case") << QStringLiteral("Ins") << false
                                            << QStringLiteral("Template with the same name already exists!");
}

void tst_EditorDialogs::nameChecks()
{
    QFETCH(QString, name);
    QFETCH(bool, added);
    QFETCH(QString, message);
    // Added before the dialog is built, so its list starts with INS as item 0. The count is then 2
    // after a successful add and 1 after a refusal.
    QVERIFY(KeyTemplates().Add({QStringLiteral("INS"), QString(), true}));
    testsupport::BoxAnswers boxes;
    TKeyTemplateForm dialog(m_folder.path());
    QCOMPARE(dialog.addTemplate(name), added);
    QCOMPARE(KeyTemplates().Count(), added ? 2 : 1);
    if (message.isEmpty())
        QVERIFY(boxes.texts.isEmpty());
    else
        QVERIFY2(boxes.texts.value(0).contains(message), qPrintable(boxes.texts.join(u'|')));
    // In-place editing is held to the same rules: the caption reverts.
    if (!added && !message.isEmpty()) {
        dialog.addTemplate(QStringLiteral("other"));
        QTreeWidgetItem* item = dialog.list()->topLevelItem(1);
        // Setting an item's text emits the same itemChanged signal as an edit in the list, so this
        // drives the in-place check. "Ins" clashes with INS in item 0, and the 21 letters are too
        // long.
        item->setText(0, name);
        QCOMPARE(item->text(0), QStringLiteral("OTHER"));
        QCOMPARE(KeyTemplates().GetItem(1).Name, QStringLiteral("OTHER"));
    }
}

void tst_EditorDialogs::deletingTheOnlyTemplate()
{
    QVERIFY(KeyTemplates().Add({QStringLiteral("DEL"), QStringLiteral("DELETE FROM"), true}));
    testsupport::BoxAnswers boxes;
    // Answers the question that deleteSelected() asks; the template goes only after this Yes.
    boxes.answers = {kito::ModalResult::Yes};
    TKeyTemplateForm dialog(m_folder.path());
    // The dialog opens with the first template selected, so deleteSelected() has something to work
    // on without a click.
    QCOMPARE(dialog.expansion()->text(), QStringLiteral("DELETE FROM"));
    dialog.deleteSelected();
    QCOMPARE(boxes.texts, QStringList{QStringLiteral("Remove template \"DEL\"?")});
    QCOMPARE(KeyTemplates().Count(), 0);
    QCOMPARE(dialog.list()->topLevelItemCount(), 0);
    QVERIFY(dialog.expansion()->text().isEmpty());
    QVERIFY(!dialog.expansion()->isEnabled());
    QVERIFY(!dialog.deleteAction()->isEnabled());
    // With no template left there is nothing to hold the text, so the insertion must do nothing.
    dialog.insertAtCaret(QStringLiteral("#Date"));
    QVERIFY(dialog.expansion()->text().isEmpty());
}

QTEST_MAIN(tst_EditorDialogs)
#include "tst_editordialogs.moc"
