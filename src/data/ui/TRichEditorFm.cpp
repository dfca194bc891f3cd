/*
 * Wraps a QTextEdit in a page with two toolbars and a ruler, and keeps those controls in step with
 * the caret. The user's actions pass through applyFormat, toggleBullets, setAlignment or
 * setIndents into the document; the editor's signals come back through updateControls and
 * updateCommands, which show state and do not write to the text. m_filling is set while the code
 * itself fills the text or the controls, so that edited() stands for a user's change. The toolbars
 * and the ruler must exist before the signals are connected, because the handlers use them without
 * a null check.
 */
#include "TRichEditorFm.h"

#include "TRichRuler.h"

#include "data/BlobContent.h"
#include "data/RtfDocument.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QFontComboBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextList>
#include <QToolBar>
#include <QVBoxLayout>

#include <memory>
#include <utility>

namespace data {

namespace {

// New text starts in this font, as the editor always has.
QFont defaultTextFont()
{
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSize(8);
    return font;
}

} // namespace

TRichEditorFm::TRichEditorFm(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("RichEditorFm"));
    m_editor = new QTextEdit;
    // Pasted or dropped rich text comes in as plain text and takes the format at the caret.
    m_editor->setAcceptRichText(false);
    m_editor->document()->setDefaultFont(defaultTextFont());
    m_editor->document()->setDocumentMargin(6);
    // Needs m_editor, since the edit commands connect straight to its slots. The bars are made
    // without a parent and get one when the layout takes them.
    buildToolBars();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_fileBar);
    layout->addWidget(m_textBar);
    m_ruler = new TRichRuler;
    layout->addWidget(m_ruler);
    layout->addWidget(m_editor, 1);
    connect(m_ruler, &TRichRuler::indentsChanged, this, &TRichEditorFm::setIndents);

    // QTextEdit emits textChanged for formatting as well as typing, so a format put on a selection
    // is reported here too. loadBytes raises m_filling to keep its own changes out.
    connect(m_editor, &QTextEdit::textChanged, this, [this] {
        if (!m_filling)
            emit edited();
    });
    // Tied to the document object the editor holds now. loadBytes refills that same document, so
    // the connection stays good; giving the editor another document would cut it.
    connect(m_editor->document(), &QTextDocument::modificationChanged, this, [this] { emit statusChanged(); });
    connect(m_editor, &QTextEdit::cursorPositionChanged, this, [this] {
        updateControls();
        emit statusChanged();
    });
    connect(m_editor, &QTextEdit::currentCharFormatChanged, this, [this] { updateControls(); });
    connect(m_editor, &QTextEdit::copyAvailable, this, [this] { updateCommands(); });
    connect(m_editor, &QTextEdit::undoAvailable, this, [this] { updateCommands(); });
    // Paste depends on what the clipboard holds, which other programs change without the editor
    // noticing.
    connect(QApplication::clipboard(), &QClipboard::dataChanged, this, [this] { updateCommands(); });
    updateControls();
    updateCommands();
}

QAction* TRichEditorFm::addCommand(QToolBar* bar, Command command, const QString& text, const QKeySequence& shortcut)
{
    auto* action = new QAction(text, this);
    action->setShortcut(shortcut);
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    bar->addAction(action);
    // updateControls and updateCommands find the actions by this index and dereference them
    // unchecked, so a new Command they use must be added here first.
    m_actions[command] = action;
    return action;
}

void TRichEditorFm::buildToolBars()
{
    m_fileBar = new QToolBar(QStringLiteral("File"));
    m_fileBar->setObjectName(QStringLiteral("FileToolBar"));
    connect(addCommand(m_fileBar, Print, QStringLiteral("&Print"), QKeySequence(QStringLiteral("Ctrl+P"))),
            &QAction::triggered, this, [this] { print(); });
    connect(addCommand(m_fileBar, Undo, QStringLiteral("&Undo"), QKeySequence(QStringLiteral("Ctrl+Z"))),
            &QAction::triggered, m_editor, &QTextEdit::undo);
    connect(addCommand(m_fileBar, Cut, QStringLiteral("Cu&t"), QKeySequence(QStringLiteral("Ctrl+X"))),
            &QAction::triggered, m_editor, &QTextEdit::cut);
    connect(addCommand(m_fileBar, Copy, QStringLiteral("&Copy"), QKeySequence(QStringLiteral("Ctrl+C"))),
            &QAction::triggered, m_editor, &QTextEdit::copy);
    connect(addCommand(m_fileBar, Paste, QStringLiteral("&Paste"), QKeySequence(QStringLiteral("Ctrl+V"))),
            &QAction::triggered, m_editor, &QTextEdit::paste);

    m_textBar = new QToolBar(QStringLiteral("Text"));
    m_textBar->setObjectName(QStringLiteral("TextToolBar"));
    const auto toggle = [this](Command command, const QString& text, auto apply) {
        QAction* action = addCommand(m_textBar, command, text);
        action->setCheckable(true);
        // triggered fires for the user's click but not for setChecked. With toggled instead, the
        // ticks that updateControls sets would be applied to the text again.
        connect(action, &QAction::triggered, this, apply);
        return action;
    };
    // The character attributes, each a checked button.
    struct Attribute {
        Command command;
        const char* caption;
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        void (*set)(QTextCharFormat&, bool);
    };
    const Attribute attributes[] = {
        {Underline, "Underline", [](QTextCharFormat& format, bool on) { format.setFontUnderline(on); }},
        {Bold, "Bold", [](QTextCharFormat& format, bool on) { format.setFontWeight(on ? QFont::Bold : QFont::Normal); }},
        {Italic, "Italic", [](QTextCharFormat& format, bool on) { format.setFontItalic(on); }},
        {Strike, "Strike out", [](QTextCharFormat& format, bool on) { format.setFontStrikeOut(on); }}};
    for (const Attribute& attribute : attributes) {
        // The setter is copied into the lambda: the table is local to this method, while the
        // button outlives it.
        toggle(attribute.command, QString::fromLatin1(attribute.caption), [this, set = attribute.set](bool on) {
            // The format carries the one property that was clicked. Merging it leaves the font,
            // size and other attributes of a mixed selection as they are.
            QTextCharFormat format;
            set(format, on);
            applyFormat(format);
        });
    }
    toggle(Bullets, QStringLiteral("Bullets"), [this](bool on) { toggleBullets(on); });
    // An action group is exclusive by default, so checking one alignment unchecks the others.
    auto* alignments = new QActionGroup(this);
    alignments->addAction(toggle(AlignLeft, QStringLiteral("Align Left"), [this] { setAlignment(Qt::AlignLeft); }));
    alignments->addAction(toggle(AlignRight, QStringLiteral("Align Right"), [this] { setAlignment(Qt::AlignRight); }));
    alignments->addAction(toggle(Center, QStringLiteral("Center"), [this] { setAlignment(Qt::AlignHCenter); }));

    m_font = new QFontComboBox;
    m_font->setObjectName(QStringLiteral("FontName"));
    m_font->setWritingSystem(QFontDatabase::Any);
    m_textBar->addWidget(m_font);
    connect(m_font, &QFontComboBox::currentFontChanged, this, [this](const QFont& font) {
        QTextCharFormat format;
        format.setFontFamilies(QStringList{font.family()});
        applyFormat(format);
    });
    m_size = new QSpinBox;
    m_size->setObjectName(QStringLiteral("FontSize"));
    m_size->setRange(1, 1638);
    m_textBar->addWidget(m_size);
    connect(m_size, &QSpinBox::valueChanged, this, [this](int points) {
        QTextCharFormat format;
        format.setFontPointSize(points);
        applyFormat(format);
    });
}

// The selection's attributes when text is selected, else those the next typed text takes.
void TRichEditorFm::applyFormat(const QTextCharFormat& format)
{
    // m_filling stops values that updateControls shows in the font and size boxes from being
    // applied to the selection.
    if (m_filling || m_editor->isReadOnly())
        return;
    m_editor->mergeCurrentCharFormat(format);
    // Without a selection the merge changes just the format of text still to be typed, and the
    // document sends no textChanged. With a selection edited() can therefore come twice for one
    // action.
    emit edited();
}

void TRichEditorFm::toggleBullets(bool on)
{
    if (m_editor->isReadOnly())
        return;
    QTextCursor cursor = m_editor->textCursor();
    // Puts the changes to all the paragraphs into one undo step.
    cursor.beginEditBlock();
    // A caret already inside a list keeps that list and its style instead of starting a second
    // one.
    if (on && !cursor.currentList()) {
        QTextListFormat format;
        format.setStyle(QTextListFormat::ListDisc);
        cursor.createList(format);
    } else if (!on) {
        // Covers each paragraph the selection touches, including one that starts exactly at its
        // end: a selection from 0 to 5 takes in the blocks at 0 and 5. Without a selection both
        // ends are the caret, and just its own paragraph qualifies.
        for (QTextBlock block = m_editor->document()->findBlock(cursor.selectionStart());
             block.isValid() && block.position() <= cursor.selectionEnd(); block = block.next()) {
            if (QTextList* list = block.textList()) {
                list->remove(block);
                QTextCursor blockCursor(block);
                // Read after the removal, because a format copied earlier would still name the
                // list and put the block back into it. The indent is cleared since
                // QTextList::remove hands the list's indent on to the paragraph.
                QTextBlockFormat format = block.blockFormat();
                format.setIndent(0);
                blockCursor.setBlockFormat(format);
            }
        }
    }
    cursor.endEditBlock();
    // The caret may not have moved, so no signal is sure to refresh the bullet button.
    updateControls();
}

void TRichEditorFm::setAlignment(Qt::Alignment alignment)
{
    if (m_editor->isReadOnly())
        return;
    m_editor->setAlignment(alignment);
    updateControls();
}

void TRichEditorFm::setIndents(double left, double firstLine, double right)
{
    if (m_editor->isReadOnly()) {
        // The ruler has already moved its marker to the drop point; this puts it back on the
        // paragraph's real indents.
        updateControls();
        return;
    }
    QTextBlockFormat format;
    format.setLeftMargin(left);
    format.setTextIndent(firstLine);
    format.setRightMargin(right);
    QTextCursor cursor = m_editor->textCursor();
    // Merging sets the three indents and keeps the alignment and list of the selected paragraphs.
    cursor.mergeBlockFormat(format);
    emit edited();
}

// Shows the caret's attributes without feeding them back into the text.
void TRichEditorFm::updateControls()
{
    // The earlier value is put back at the end, not false: loadBytes reaches this method through
    // the caret signal while its own filling still goes on.
    const bool wasFilling = std::exchange(m_filling, true);
    const QTextCharFormat format = m_editor->currentCharFormat();
    const QTextCursor cursor = m_editor->textCursor();
    m_actions[Bold]->setChecked(format.fontWeight() >= QFont::DemiBold);
    m_actions[Italic]->setChecked(format.fontItalic());
    m_actions[Underline]->setChecked(format.fontUnderline());
    m_actions[Strike]->setChecked(format.fontStrikeOut());
    m_actions[Bullets]->setChecked(cursor.currentList() != nullptr);
    const Qt::Alignment alignment = m_editor->alignment() & Qt::AlignHorizontal_Mask;
    m_actions[Center]->setChecked(alignment & Qt::AlignHCenter);
    m_actions[AlignRight]->setChecked(alignment & Qt::AlignRight);
    // Left is what remains when neither of the others is set, so a justified paragraph also shows
    // as left.
    m_actions[AlignLeft]->setChecked(!(alignment & (Qt::AlignHCenter | Qt::AlignRight)));
    const QTextBlockFormat paragraph = cursor.blockFormat();
    m_ruler->setIndents(paragraph.leftMargin(), paragraph.textIndent(), paragraph.rightMargin());
    const QFont font = format.font();
    {
        // m_filling already guards applyFormat; the blocker also keeps the box quiet for listeners
        // that got it through fontBox().
        const QSignalBlocker fontBlocker(m_font);
        m_font->setCurrentFont(font);
    }
    {
        const QSignalBlocker sizeBlocker(m_size);
        // pointSizeF is -1 for a font sized in pixels, and then the default 8 shows. A size of
        // 10.5 shows as 11 while the text keeps 10.5 until the user changes the box.
        m_size->setValue(qRound(font.pointSizeF() > 0 ? font.pointSizeF() : defaultTextFont().pointSizeF()));
    }
    m_filling = wasFilling;
}

void TRichEditorFm::updateCommands()
{
    const bool editable = !m_editor->isReadOnly();
    const bool selected = m_editor->textCursor().hasSelection();
    m_actions[Undo]->setEnabled(editable && m_editor->document()->isUndoAvailable());
    m_actions[Cut]->setEnabled(editable && selected);
    // Copying changes nothing, so it needs a selection but no write access.
    m_actions[Copy]->setEnabled(selected);
    m_actions[Paste]->setEnabled(editable && m_editor->canPaste());
    for (const Command command : {Underline, Bold, Italic, Strike, Bullets, AlignLeft, AlignRight, Center})
        m_actions[command]->setEnabled(editable);
    m_font->setEnabled(editable);
    m_size->setEnabled(editable);
}

void TRichEditorFm::print()
{
    // open() returns at once, so the printer must outlive this method. The lambda's shared pointer
    // holds it until the dialog, deleted on close, takes the connection with it.
    auto printer = std::make_shared<QPrinter>();
    auto* dialog = new QPrintDialog(printer.get(), this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QDialog::accepted, this, [this, printer] { m_editor->document()->print(printer.get()); });
    dialog->open();
}

void TRichEditorFm::loadBytes(const QByteArray& bytes, const QString& charset)
{
    const bool wasFilling = std::exchange(m_filling, true);
    QTextDocument* document = m_editor->document();
    // The reader's refusal is the test for RTF: bytes it does not take are decoded in the given
    // character set and shown as plain text.
    if (!RtfDocument::read(bytes, document))
        m_editor->setPlainText(BlobText::decode(bytes, charset).text);
    document->setDefaultFont(defaultTextFont());
    // Otherwise Undo could step back past the load into the value shown before.
    document->clearUndoRedoStacks();
    document->setModified(false);
    m_editor->moveCursor(QTextCursor::Start);
    m_filling = wasFilling;
    // Called again after the fill because the caret may have stood at the start already, in which
    // case moveCursor sends no signal.
    updateControls();
    updateCommands();
    emit statusChanged();
}

QByteArray TRichEditorFm::rtf() const
{
    return RtfDocument::write(m_editor->document());
}

void TRichEditorFm::clear()
{
    // Goes the way of a normal load, so the undo history and the modified flag are reset as well.
    loadBytes({}, {});
}

bool TRichEditorFm::isModified() const
{
    return m_editor->document()->isModified();
}

void TRichEditorFm::setModified(bool modified)
{
    m_editor->document()->setModified(modified);
}

void TRichEditorFm::setReadOnly(bool readOnly)
{
    m_editor->setReadOnly(readOnly);
    // No signal connected here reports a change of the read-only state, so the buttons are
    // refreshed by hand.
    updateCommands();
}

bool TRichEditorFm::isReadOnly() const
{
    return m_editor->isReadOnly();
}

QString TRichEditorFm::statusText(int panel) const
{
    if (panel == 0) {
        const QTextCursor cursor = m_editor->textCursor();
        // Both numbers count from 1 and are padded to three places: "Line:   1   Col:   1" at the
        // start. A line is a paragraph, however many rows it wraps into.
        return QStringLiteral("Line: %1   Col: %2")
            .arg(cursor.blockNumber() + 1, 3)
            .arg(cursor.positionInBlock() + 1, 3);
    }
    if (panel == 1 && isModified())
        return QStringLiteral("Modified");
    return {};
}

} // namespace data
